// The school's schema on a real PostgreSQL 15 server: its installation and upgrades (one
// transaction, a later game's server left alone), what each class's games role may reach, and
// the administrator's commands run as the real program against it, TLS included.

#include "ServeurPg.h"

#include "journal/Pg.h"
#include "journal/SchemaEcole.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// Owner of every database the tests make and the default role of connecte. It is no superuser, so
// an installation that passes here needs nothing more than owning the database and being allowed
// to create roles.
const QString kAdmin = QStringLiteral("ecole_admin");
// The passwords are long, odd strings on purpose: commandesRefusees searches the program's whole
// output for each of them, and a common word could turn up there by chance.
const QString kMotAdmin = QStringLiteral("Adm1n-tr3s-s3cret");
const QString kMotA = QStringLiteral("Cl4sse-A-s3cret");
const QString kMotB = QStringLiteral("Cl4sse-B-s3cret");
// Belongs to no role. It goes into the password files behind the services admin_faux and
// jeux_a_faux, so that the server itself turns the login down.
const QString kMotFaux = QStringLiteral("Pas-le-b0n-m0t");
// The ids of the turns the fixture plays for each class's pupil.
const QString kMotDeA = QStringLiteral("0a0a0a0a-0000-4000-8000-00000000000a");
// The new turns the tests send end in ff or ee, so they cannot collide with these two ids, which
// are in the database from the start.
const QString kMotDeB = QStringLiteral("0b0b0b0b-0000-4000-8000-00000000000b");

// The game's statements, as it sends them.
const char *const kInsereMot =
    "INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier, fin, num_mot, "
    "nom, image, exercice, lettrage, taille_mini, taille_maxi, accents, traits, repris, aides, "
    "erreurs, fausses, complet, issue, serie) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, "
    "$11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24) ON CONFLICT DO NOTHING";
// A word sent again with newer values: an update that reads only id and change.
const char *const kMajMot =
    "UPDATE vistalou.mots SET change = $2, dernier = $3, fin = $4, aides = $5, erreurs = $6, "
    "fausses = $7, complet = $8, issue = $9, serie = $10 WHERE id = $1 AND change < $2";

// kMajMot's values from a word's.
QList<pg::Valeur> majDe(const QList<pg::Valeur> &v)
{
    // Picks by position from the 24 values of kInsereMot, in the order of kMajMot's parameters:
    // v[0] is the id ($1), v[3] the change ($2), v[6] dernier, v[7] fin, then v[18] to v[23] from
    // aides to serie. A column added to or moved in kInsereMot shifts these indexes, and nothing
    // but a failing test would tell.
    return {v[0], v[3], v[6], v[7], v[18], v[19], v[20], v[21], v[22], v[23]};
}
// A key is known by its turn and its ordre: the same pair sent again is dropped without an error
// and touches 0 rows, even when its time or letter differs.
const char *const kInsereTouche =
    "INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) "
    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING";

// One value per parameter of kInsereMot, in the same order. The change is used twice, as change
// and as aides, so a later sending also carries a different content. fin (index 7) is null here, a
// turn still being played; a test that wants a finished one fills it in.
QList<pg::Valeur> mot(const QString &id, const QString &eleve, int change)
{
    // The integers are cast to int64_t so that each one picks the integer alternative of
    // pg::Valeur, and nullptr stands for SQL NULL.
    return {id, eleve, QStringLiteral("poste-1"), int64_t(change), int64_t(1767500000000),
            int64_t(20270104), int64_t(1767500001000), nullptr, int64_t(12),
            QStringLiteral("abeille"), QStringLiteral("ABEILLE"), int64_t(3), int64_t(1),
            int64_t(3), int64_t(8), int64_t(0), int64_t(1), int64_t(0), int64_t(change),
            int64_t(0), int64_t(0), nullptr, nullptr, nullptr};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first and each _data
// slot before its test. The tests share one server and the database "ecole", so the order counts:
// rows committed by one test are seen by the next. Tests that alter a schema work in a database of
// their own from nouvelleBase.
class TestEcoleSchema : public QObject {
    Q_OBJECT

private slots:
    // If it skips or fails, Qt Test runs none of the slots below, so they may rely on the server,
    // the service file and the pupils' ids without checking them again.
    void initTestCase();
    void installeNeuf();
    void metAJourDepuisLaVersion1EnGardantLesLignes();
    void reinstallerNeChangeRien();
    void versionFutureRefuseeEtLaissee();
    void etapeRefuseeNeLaisseRien();
    void classeAjouteeFaitUnRoleSansPouvoir();
    void porteeDuRoleDesJeux_data();
    void porteeDuRoleDesJeux();
    // Must stay after porteeDuRoleDesJeux: it commits a second turn for class A, and the row "B:
    // turns' ids" there expects to see exactly one.
    void unTourEntierRenvoyeNeCompteQuUneFois();
    // Uses up "neuve" and "ancienne": afterwards both are at the current version, so no later test
    // can count on an empty or an old database under those names.
    void installeEnCommandeDitCeQuIlFait();
    void verifieToutEstBon();
    void commandesRefusees_data();
    void commandesRefusees();
    void tlsVerifieLeCertificat_data();
    void tlsVerifieLeCertificat();

private:
    // Opens c on the shared server as the given role, with that role's password file if it has
    // one. On failure the reason goes to the test log, since the caller's QVERIFY would show no
    // more than "false".
    bool connecte(pg::Connexion &c, const QString &base, const QString &role = kAdmin);
    QString nouvelleBase();
    QString photo(const QString &base);
    // What a run of the program left behind. statut stays -1 when the program did not start, did
    // not end in time or crashed, a value that none of the tests expects.
    struct Sortie {
        int statut = -1;
        QString texte;  // stdout then stderr
    };
    // Runs the program with the given arguments. service and classe fill its ecole.conf; an empty
    // service with no conf means that there is no such file at all. A conf that is not null is
    // written as it stands, in place of the other two.
    Sortie lance(const QStringList &arguments, const QString &service, const QString &classe,
                 const QString &conf = {});
    QString motDePasse(const QString &role) const;
    bool remplitLesClasses();
    void ecritServices();

    // Builds the second server, the one with TLS, and fills m_tls and m_servicesTls. False at the
    // first step that fails.
    bool prepareTls();

    std::unique_ptr<ServeurPg> m_serveur;
    // Stays null until the first row of tlsVerifieLeCertificat needs it, then serves the rows
    // after it. Without openssl it is never made.
    std::unique_ptr<ServeurPg> m_tls;
    // The service file that leads to m_tls. The test puts it in the place of m_services for the
    // time of one run.
    QString m_servicesTls;
    // Working directory and HOME of every run of the program, and the place of its ecole.conf and
    // of the TLS files. It is removed with its contents when the test object is destroyed.
    QTemporaryDir m_dossier;
    QMap<QString, QString> m_passfiles;  // role -> its password file
    // Path of the service file handed to the program as PGSERVICEFILE.
    QString m_services;
    // Number of databases nouvelleBase has named so far; it keeps their names apart on the shared
    // server.
    int m_bases = 0;
    // Ids, as text, of Léa and Tom in class pa and of Zoé in class pb. Léa and Zoé have a row in
    // each table the fixture fills, while Tom starts with none: the same statement can so be tried
    // on a pupil with a row and on one without.
    QString m_eleveA, m_eleveA2, m_eleveB;
};

bool TestEcoleSchema::connecte(pg::Connexion &c, const QString &base, const QString &role)
{
    // value() gives an empty string for a role without a file, and the connection then names no
    // password file.
    const QString passfile = m_passfiles.value(role);
    const QString extra = passfile.isEmpty() ? QString()
                                             : QStringLiteral("passfile=") + serveurpg::valeur(passfile);
    if (c.ouvre(m_serveur->conninfo(base, role, extra)))
        return true;
    qWarning("%s", qPrintable(c.erreur()));
    return false;
}

// A database of the administrator's, for one test.
QString TestEcoleSchema::nouvelleBase()
{
    // Incremented before use, so the first database is base1. Each call gives a new one, with no
    // trace of what earlier tests installed.
    const QString nom = QStringLiteral("base%1").arg(++m_bases);
    // The administrator has to own it: by default PostgreSQL lets a database's owner create a
    // schema in it, but not another plain role.
    if (!m_serveur->psql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(nom, kAdmin)))
        return {};
    return nom;
}

// Everything the schema is on a server: its tables and their rights, policies, functions,
// roles and rows, as text to compare before and after.
QString TestEcoleSchema::photo(const QString &base)
{
    QString s;
    // Read through the superuser of psql(), so that no missing right hides anything. The rights of
    // a table are taken apart and sorted as text, because PostgreSQL keeps them in the order they
    // were granted: the same grants made in another order must compare equal. Roles belong to the
    // whole server, so those of the other databases appear too, the same before and after.
    m_serveur->psql(QStringLiteral(
                        "SELECT c.relname, c.relkind, c.relrowsecurity, (SELECT array_agg(a::text "
                        "ORDER BY a::text) FROM unnest(c.relacl) a) FROM pg_class c "
                        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                        "'vistalou' ORDER BY 1;"
                        "SELECT attrelid::regclass, attname, attacl FROM pg_attribute WHERE "
                        "attacl IS NOT NULL AND attrelid::regclass::text LIKE 'vistalou.%' "
                        "ORDER BY 1, 2;"
                        "SELECT tablename, policyname, roles, cmd, qual, with_check FROM "
                        "pg_policies WHERE schemaname = 'vistalou' ORDER BY 1, 2;"
                        "SELECT proname, proacl FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                        "p.pronamespace WHERE n.nspname = 'vistalou' ORDER BY 1;"
                        "SELECT rolname FROM pg_roles WHERE rolname LIKE 'vistalou%' ORDER BY 1;"
                        "SELECT to_regclass('vistalou.version') IS NOT NULL;"),
                    &s, base);
    // The rows come second and apart from the catalogues. Only these three tables are compared by
    // content; for the others the photo holds their structure and rights, not their rows.
    QString lignes;
    m_serveur->psql(QStringLiteral("SELECT * FROM vistalou.version; SELECT * FROM "
                                   "vistalou.classes ORDER BY id; SELECT id, prenom FROM "
                                   "vistalou.eleves ORDER BY id"),
                    &lignes, base);
    return s + QStringLiteral("\n--\n") + lignes;
}

QString TestEcoleSchema::motDePasse(const QString &role) const
{
    // Must agree with the ALTER ROLE statements of initTestCase. Any role that is neither the
    // administrator nor ends in _pb gets class A's password, which includes vistalou_jeux_sup.
    return role == kAdmin ? kMotAdmin : role.endsWith(QStringLiteral("_pb")) ? kMotB : kMotA;
}

void TestEcoleSchema::initTestCase()
{
    // Made before the look for initdb, because the reason given for skipping comes from it.
    m_serveur = std::make_unique<ServeurPg>();
    // A machine without PostgreSQL skips the whole test program. Where initdb exists, the server
    // not starting is a failure, so that a broken setup does not pass for a missing one.
    if (!QFile::exists(serveurpg::kBinaires + QStringLiteral("initdb")))
        QSKIP(qPrintable(m_serveur->erreur()));
    QVERIFY2(m_serveur->valide(), qPrintable(m_serveur->erreur()));
    QVERIFY2(m_serveur->demarre(), qPrintable(m_serveur->erreur()));
    QVERIFY(m_dossier.isValid());
    // The administrator: owns the school's databases, may make roles, is no superuser.
    QVERIFY(m_serveur->psql(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'; "
                                           "CREATE DATABASE ecole OWNER %1; "
                                           "CREATE DATABASE future OWNER %1; "
                                           "CREATE DATABASE autre OWNER %1; "
                                           "CREATE DATABASE neuve OWNER %1; "
                                           "CREATE DATABASE ancienne OWNER %1")
                                .arg(kAdmin, kMotAdmin)));
    const QString roleA = schemaEcole::roleJeux(QStringLiteral("pa"));
    // A password file is plain text and does not need the role to exist. The games roles are made
    // further down by the program's own commands, and their passwords are set to match after that.
    for (const QString &role : {kAdmin, roleA, schemaEcole::roleJeux(QStringLiteral("pb")),
                                schemaEcole::roleJeux(QStringLiteral("sup"))})
        m_passfiles[role] = m_serveur->ecritMotsDePasse(role, motDePasse(role), QStringLiteral("pass_") + role);
    // After the password files, whose paths it copies from m_passfiles, and before the first call
    // of lance, which hands the result to the program.
    ecritServices();
    // Three databases get the schema, "ancienne" stopping at version 1. "autre" and "neuve" are
    // left without it: the first becomes another program's database, the second waits for the
    // install command.
    for (const char *base : {"ecole", "future", "ancienne"}) {
        pg::Connexion c;
        QVERIFY(connecte(c, QString::fromLatin1(base)));
        QString message;
        QCOMPARE(schemaEcole::installe(c, message, qstrcmp(base, "ancienne") == 0
                                                       ? 1 : schemaEcole::kVersion),
                 schemaEcole::Resultat::Pret);
    }
    // Only the number changes: the tables are still this game's. A refusal of "future" therefore
    // comes from reading the version and not from meeting an unknown table.
    QVERIFY(m_serveur->psql(QStringLiteral("UPDATE vistalou.version SET version = 99"), nullptr,
                            QStringLiteral("future")));
    // A table but no schema vistalou: this is what another program's database looks like. SET ROLE
    // makes the administrator its owner, so a lack of rights cannot be the cause of the refusal.
    QVERIFY(m_serveur->psql(QStringLiteral("SET ROLE %1; CREATE TABLE factures (id int PRIMARY KEY)")
                                .arg(kAdmin), nullptr, QStringLiteral("autre")));
    // The classes and pupils as the administrator makes them, then their passwords.
    for (const QStringList &commande :
         {QStringList{"--ecole-classe-ajoute", "pa", "CP A"},
          QStringList{"--ecole-classe-ajoute", "pb", "CP B"},
          QStringList{"--ecole-classe-ajoute", "sup", "Erreur d'administrateur"},
          QStringList{"--ecole-eleve-ajoute", "pa", "Léa", "1"},
          QStringList{"--ecole-eleve-ajoute", "pb", "Zoé", "ABEILLE"},
          QStringList{"--ecole-eleve-ajoute", "pa", "Tom", "2"}}) {
        // Service and class are empty, so no ecole.conf is written and the commands have to find
        // the server through --service alone.
        const Sortie s = lance(commande + QStringList{"--service", "admin"}, {}, {});
        QVERIFY2(s.statut == 0, qPrintable(s.texte));
    }
    // The commands create the roles without a password, so none of them can log in with one before
    // this. The role sup also becomes superuser, for the row "verify: superuser role"; the
    // administrator could not do that, as only a superuser can make another.
    QVERIFY(m_serveur->psql(QStringLiteral(
        "ALTER ROLE vistalou_jeux_pa PASSWORD '%1'; ALTER ROLE vistalou_jeux_pb PASSWORD '%2';"
        "ALTER ROLE vistalou_jeux_sup PASSWORD '%1' SUPERUSER").arg(kMotA, kMotB)));
    // The ids are read back rather than assumed, since the database hands them out. Accented first
    // names also show that they went through the command line and the database unharmed.
    m_eleveA = m_serveur->reponse(QStringLiteral("SELECT id FROM vistalou.eleves WHERE prenom = 'Léa'"),
                                  QStringLiteral("ecole"));
    m_eleveA2 = m_serveur->reponse(QStringLiteral("SELECT id FROM vistalou.eleves WHERE prenom = 'Tom'"),
                                   QStringLiteral("ecole"));
    m_eleveB = m_serveur->reponse(QStringLiteral("SELECT id FROM vistalou.eleves WHERE prenom = 'Zoé'"),
                                  QStringLiteral("ecole"));
    QVERIFY(!m_eleveA.isEmpty() && !m_eleveB.isEmpty() && !m_eleveA2.isEmpty());
    // Last, because it needs the pupils' ids and the administrator's connection.
    QVERIFY(remplitLesClasses());
}

// Each class's pupil has played a word with a key, has options, a list, a presence, and the
// class an own word: what the other class's role must not reach.
bool TestEcoleSchema::remplitLesClasses()
{
    // Connected as the administrator, since a games role reaches one class and the rows below
    // belong to two.
    pg::Connexion c;
    // And a class whose role was dropped: no one's, and no trouble to the others.
    if (!connecte(c, QStringLiteral("ecole"))
        || !c.commande("INSERT INTO vistalou.classes (code, nom, role_jeux) "
                       "VALUES ('disparue', 'Disparue', 'vistalou_jeux_disparue')"))
        return false;
    // Both pupils get the same rows under different turn ids. A test that counts 1 row as class A
    // thus shows two things: that its own row is visible and that the twin in class B is not.
    for (const auto &[id, eleve] : {std::pair{kMotDeA, m_eleveA}, std::pair{kMotDeB, m_eleveB}}) {
        // The turn goes in at change 1, the value that the rows "sent again" of
        // porteeDuRoleDesJeux are measured against. The own word takes its class from the pupil's
        // row, and its number 608 is the first after the 0 to 607 that the program accepts as
        // picture numbers.
        if (!c.execute(kInsereMot, ::mot(id, eleve, 1)).ok()
            || !c.commande(kInsereTouche, {id, int64_t(0), int64_t(1767500000500), int64_t(97),
                                           int64_t(97), int64_t(1)})
            || !c.commande("INSERT INTO vistalou.options VALUES ($1, true, false, 0)", {eleve})
            || !c.commande("INSERT INTO vistalou.listes VALUES ($1, true, '[]', false, '[]')",
                           {eleve})
            || !c.commande("INSERT INTO vistalou.presences (eleve, poste) VALUES ($1, 'p0')",
                           {eleve})
            || !c.commande("INSERT INTO vistalou.mots_ajoutes (classe, num, mot, image) "
                           "SELECT classe, 608, 'Médor', '\\x00' FROM vistalou.eleves WHERE id = $1",
                           {eleve}))
            return false;
    }
    return true;
}

void TestEcoleSchema::ecritServices()
{
    const QString socket = m_serveur->dossierSocket();
    const QString port = QString::number(m_serveur->port());
    // One section of the service file. host is a directory, which makes libpq use the Unix socket
    // in it instead of TCP.
    const auto service = [&](const QString &base, const QString &role, const QString &passfile) {
        QMap<QString, QString> s{{"host", socket}, {"port", port}, {"dbname", base}, {"user", role}};
        if (!passfile.isEmpty())
            s.insert(QStringLiteral("passfile"), passfile);
        return s;
    };
    const QString roleA = schemaEcole::roleJeux(QStringLiteral("pa"));
    // The right role with the wrong password: the login gets as far as the server and is refused
    // there, which is a different message from a file that is missing.
    const QString fauxA = m_serveur->ecritMotsDePasse(roleA, kMotFaux, QStringLiteral("faux_a"));
    const QString fauxAdmin = m_serveur->ecritMotsDePasse(kAdmin, kMotFaux, QStringLiteral("faux_admin"));
    // Each name stands for one situation a school can be in. Roles belong to the whole server and
    // not to a database, so class A's role can also log in to "future" and "autre", although its
    // class exists in "ecole" alone.
    QMap<QString, QMap<QString, QString>> services{
        {"admin", service("ecole", kAdmin, m_passfiles[kAdmin])},
        {"admin_faux", service("ecole", kAdmin, fauxAdmin)},
        {"admin_future", service("future", kAdmin, m_passfiles[kAdmin])},
        {"admin_autre", service("autre", kAdmin, m_passfiles[kAdmin])},
        {"admin_neuve", service("neuve", kAdmin, m_passfiles[kAdmin])},
        {"admin_ancienne", service("ancienne", kAdmin, m_passfiles[kAdmin])},
        {"jeux_a", service("ecole", roleA, m_passfiles[roleA])},
        {"jeux_a_faux", service("ecole", roleA, fauxA)},
        {"jeux_future", service("future", roleA, m_passfiles[roleA])},
        {"jeux_autre", service("autre", roleA, m_passfiles[roleA])},
        {"jeux_sup", service("ecole", QStringLiteral("vistalou_jeux_sup"),
                             m_passfiles[QStringLiteral("vistalou_jeux_sup")])},
        // Nobody listens there.
        {"arrete", {{"host", "127.0.0.1"}, {"port", QString::number(serveurpg::portLibre())},
                    {"dbname", "ecole"}, {"user", roleA}, {"passfile", m_passfiles[roleA]}}},
    };
    m_services = m_serveur->ecritServices(services);
}

// The real program runs in its own process, with its configuration, service file and home
// directory all pointing into the test's folder, so the settings of the person running the tests
// play no part.
TestEcoleSchema::Sortie TestEcoleSchema::lance(const QStringList &arguments,
                                               const QString &service, const QString &classe,
                                               const QString &conf)
{
    const QString chemin = m_dossier.filePath(QStringLiteral("ecole.conf"));
    // Removed first, whatever follows: otherwise a run meant to have no ecole.conf would read the
    // one left by the run before.
    QFile::remove(chemin);
    // A null conf and an empty one differ: null means "build the file from service and classe",
    // while an empty but not null string would write an empty file.
    if (!conf.isNull() || !service.isEmpty()) {
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(conf.isNull() ? QStringLiteral("service = %1\nclasse = %2\nposte = poste-test\n")
                                        .arg(service, classe).toUtf8()
                                  : conf.toUtf8());
    }
    QProcessEnvironment ajouts;
    // libpq reads this variable itself to find the service file.
    ajouts.insert(QStringLiteral("PGSERVICEFILE"), m_services);
    ajouts.insert(QStringLiteral("VISTALOU_ECOLE_CONF"), chemin);
    // No ~/.pgpass nor ~/.pg_service.conf of the machine's.
    ajouts.insert(QStringLiteral("HOME"), m_dossier.path());
    QProcess p;
    p.setProcessEnvironment(serveurpg::environnement(ajouts));
    p.setWorkingDirectory(m_dossier.path());
    p.start(QStringLiteral(VISTALOU_PROGRAMME), arguments);
    Sortie s;
    // Also false when the program could not be started; kill and the second wait then do nothing,
    // and the result keeps its -1 and its empty text. For a program that hangs, the second wait
    // lets it end before the QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    // exitCode has no meaning after a crash, so a crash is told apart here and cannot pass for a
    // status 0, 1 or 2.
    s.statut = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // All of stdout, then all of stderr, and not the order in which the lines were written. That
    // is why the tests look for a line by its content and not by its place.
    s.texte = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return s;
}

// A database without the schema gets every table at this game's version, and the roles.
void TestEcoleSchema::installeNeuf()
{
    const QString base = nouvelleBase();
    pg::Connexion c;
    QVERIFY(connecte(c, base));
    // A database without the schema counts as version 0 and is not an error.
    QCOMPARE(schemaEcole::version(c), 0);
    QString message;
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Pret);
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(schemaEcole::version(c), schemaEcole::kVersion);
    // relkind 'r' keeps ordinary tables and leaves out indexes, sequences and views. Names are
    // sorted before they are joined, so the comparison does not hang on the order of creation. A
    // new table in the schema has to be added to this list, in its alphabetical place.
    QCOMPARE(m_serveur->reponse(QStringLiteral(
                 "SELECT string_agg(relname, ' ' ORDER BY relname) FROM pg_class c JOIN "
                 "pg_namespace n ON n.oid = c.relnamespace WHERE nspname = 'vistalou' AND "
                 "relkind = 'r'"), base),
             QStringLiteral("archives_mots archives_touches classes confusions eleves listes "
                            "maitres mots mots_ajoutes options parties_ecartees presences touches "
                            "version"));
    // Owned by the role that installed it, not by the server's superuser: the administrator can go
    // on changing it at the next upgrade.
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT nspowner::regrole FROM pg_namespace "
                                               "WHERE nspname = 'vistalou'"), base), kAdmin);
}

// An older game's server is brought to this version, its rows kept.
void TestEcoleSchema::metAJourDepuisLaVersion1EnGardantLesLignes()
{
    const QString base = nouvelleBase();
    pg::Connexion c;
    QVERIFY(connecte(c, base));
    QString message;
    // The third argument stops the installation at that version, which gives a real old schema
    // without keeping a copy of the old SQL.
    QCOMPARE(schemaEcole::installe(c, message, 1), schemaEcole::Resultat::Pret);
    QCOMPARE(schemaEcole::version(c), 1);
    // The role named here is not created: the upgrade must also get past a class whose role is
    // missing from the server.
    QVERIFY(c.commande("INSERT INTO vistalou.classes (code, nom, role_jeux) "
                       "VALUES ('maj', 'Mise à jour', 'vistalou_jeux_maj')"));
    // The class is the only one in this database, so the SELECT gives one row and one pupil is
    // made.
    QVERIFY(c.commande("INSERT INTO vistalou.eleves (classe, prenom, image) "
                       "SELECT id, 'Inès', 7 FROM vistalou.classes"));
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Pret);
    QCOMPARE(schemaEcole::version(c), schemaEcole::kVersion);
    // Joined through the class id, so the answer also shows that the link between pupil and class
    // survived, not just the two rows.
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT c.code || ' ' || e.prenom || ' ' || e.image "
                                               "FROM vistalou.eleves e JOIN vistalou.classes c "
                                               "ON c.id = e.classe"), base),
             QStringLiteral("maj Inès 7"));
    // presences does not exist at version 1 (etapeRefuseeNeLaisseRien can create it by hand
    // there). The right on it shows that an upgrade also grants what the new tables need.
    QCOMPARE(m_serveur->reponse(QStringLiteral(
                 "SELECT has_table_privilege('vistalou_jeux', 'vistalou.presences', 'INSERT')"),
                                base),
             QStringLiteral("t"));
}

// A second installation gives the same schema, rights, policies and rows.
void TestEcoleSchema::reinstallerNeChangeRien()
{
    const QString base = nouvelleBase();
    pg::Connexion c;
    QVERIFY(connecte(c, base));
    QString message;
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Pret);
    // Gives the photo a row of data to compare, and a class whose role does not exist for the
    // second installation to get past.
    QVERIFY(c.commande("INSERT INTO vistalou.classes (code, nom, role_jeux) "
                       "VALUES ('re', 'Encore', 'vistalou_jeux_re')"));
    const QString avant = photo(base);
    // Guards the comparison below: if the queries of photo failed, two empty photos would be equal
    // and the test would pass without having compared anything.
    QVERIFY(avant.contains(QStringLiteral("vistalou_jeux")));
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Pret);
    QCOMPARE(photo(base), avant);
}

// A later game's server is refused, and nothing of it changes.
void TestEcoleSchema::versionFutureRefuseeEtLaissee()
{
    const QString base = nouvelleBase();
    pg::Connexion c;
    QVERIFY(connecte(c, base));
    QString message;
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Pret);
    // The revoked right is a trap. An installation that granted its rights again before looking at
    // the version would put it back, and the photo would no longer match.
    QVERIFY(m_serveur->psql(QStringLiteral("UPDATE vistalou.version SET version = 99; "
                                           "REVOKE SELECT ON vistalou.listes FROM vistalou_jeux"),
                            nullptr, base));
    const QString avant = photo(base);
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::VersionFuture);
    // The message must name the version found on the server, so that the administrator knows how
    // far behind the game is.
    QVERIFY2(message.contains(QStringLiteral("99")), qPrintable(message));
    QCOMPARE(photo(base), avant);
    QCOMPARE(schemaEcole::version(c), 99);
}

// A step that fails takes back every step before it: the version, the tables, the rights.
void TestEcoleSchema::etapeRefuseeNeLaisseRien()
{
    const QString base = nouvelleBase();
    pg::Connexion c;
    QVERIFY(connecte(c, base));
    QString message;
    QCOMPARE(schemaEcole::installe(c, message, 1), schemaEcole::Resultat::Pret);
    // Made by hand before the upgrade: the step that makes it fails.
    QVERIFY(c.commande("CREATE TABLE vistalou.presences (a integer)"));
    // Taken after the table made by hand, which is part of the state to be found again.
    const QString avant = photo(base);
    QCOMPARE(schemaEcole::installe(c, message), schemaEcole::Resultat::Echec);
    // The message carries the name of the table in the way, without which the administrator could
    // not tell what to remove.
    QVERIFY2(message.contains(QStringLiteral("presences")), qPrintable(message));
    QCOMPARE(photo(base), avant);
    // Asked on the same connection. After an error PostgreSQL refuses every statement until the
    // transaction is rolled back, so an answer here also shows that the rollback was sent.
    QCOMPARE(schemaEcole::version(c), 1);
    // to_regclass gives NULL for a missing table where a plain query would fail. parties_ecartees
    // belongs to the upgrade, so finding it here would mean that part of the upgrade had stayed.
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT to_regclass('vistalou.parties_ecartees') "
                                               "IS NULL"), base),
             QStringLiteral("t"));
    // And the connection is usable after it.
    QVERIFY(c.commande("SELECT 1"));
}

// The login role of a class: a member of the games' group and nothing more, no password; a
// class's name is kept as given, whatever it holds; a code that would not be a plain role name
// is refused before any connection.
void TestEcoleSchema::classeAjouteeFaitUnRoleSansPouvoir()
{
    // Quotes of both kinds, a semicolon and a comment mark: pasted into the SQL text, this name
    // would end the statement early and run another one. It must arrive in the table as plain
    // data.
    const QString nom = QStringLiteral("CE1 d'O'Neil \"bis\"; DROP ROLE ecole_admin; --");
    Sortie s = lance({"--ecole-classe-ajoute", "ce1", nom, "--service", "admin"}, {}, {});
    QVERIFY2(s.statut == 0, qPrintable(s.texte));
    // The role has no password yet, so the output has to give the administrator the psql command
    // that sets one.
    QVERIFY(s.texte.contains(QStringLiteral("\\password vistalou_jeux_ce1")));
    // pg_authid is read because pg_roles masks the password column. In the order of the answer:
    // may log in, then five times no (superuser, databases, roles, bypassing row security,
    // replication), then inherits its group's rights, has no password, and is a member of
    // vistalou_jeux.
    QCOMPARE(m_serveur->reponse(QStringLiteral(
                 "SELECT rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, rolbypassrls, "
                 "rolreplication, rolinherit, rolpassword IS NULL, "
                 "pg_has_role(oid, 'vistalou_jeux', 'MEMBER') FROM pg_authid "
                 "WHERE rolname = 'vistalou_jeux_ce1'")),
             QStringLiteral("t|f|f|f|f|f|t|t|t"));
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT nom FROM vistalou.classes WHERE code = 'ce1'"),
                                QStringLiteral("ecole")),
             nom);
    // Status 1 is for a request that is well formed but that the server or its contents turn down;
    // status 2, further down, is for arguments that are wrong in themselves.
    s = lance({"--ecole-classe-ajoute", "ce1", "Encore", "--service", "admin"}, {}, {});
    QCOMPARE(s.statut, 1);
    QVERIFY2(s.texte.contains(QStringLiteral("la classe « ce1 » existe déjà")), qPrintable(s.texte));
    // A role of that name made otherwise (another school's database on this server).
    QVERIFY(m_serveur->psql(QStringLiteral("CREATE ROLE vistalou_jeux_ailleurs LOGIN")));
    // Roles are shared by all databases of a server, so the name can be taken while this database
    // has no such class. Adopting the role would give whoever uses it access to the new class.
    s = lance({"--ecole-classe-ajoute", "ailleurs", "Ailleurs", "--service", "admin"}, {}, {});
    QCOMPARE(s.statut, 1);
    QVERIFY2(s.texte.contains(QStringLiteral("existe déjà sur ce serveur")), qPrintable(s.texte));
    // Shows that the refusal left no class row without its role behind.
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT count(*) FROM vistalou.classes WHERE "
                                               "code = 'ailleurs'"), QStringLiteral("ecole")),
             QStringLiteral("0"));
    // In turn: capitals, a semicolon, an accented letter, nothing at all, a double quote. The code
    // becomes the end of a role name, so each of these would need quoting or change its meaning.
    for (const char *code : {"CE1", "ce1;drop", "cé1", "", "a\"b"}) {
        s = lance({"--ecole-classe-ajoute", code, "X", "--service", "admin"}, {}, {});
        QCOMPARE(s.statut, 2);
        QVERIFY2(s.texte.contains(QStringLiteral("code de classe")), qPrintable(s.texte));
    }
}

// What class A's games role reaches, one statement a row, each in a transaction taken back:
// the game's own statements go through for class A's pupils, touch nothing of class B's, and
// nothing else is allowed. "mot" stands for the game's sending of a turn (id, pupil, change).
void TestEcoleSchema::porteeDuRoleDesJeux_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("parametres");  // @A, @A2, @B: pupils; @motA, @motB: turns
    QTest::addColumn<int>("lignes");               // rows returned or touched
    QTest::addColumn<QString>("etat");             // the SQLSTATE of a refusal, "" when allowed
    // PostgreSQL's insufficient_privilege. It is reported for a missing right on a table or column
    // and also for a new row that a row security policy rejects, so both kinds of refusal below
    // expect the same code.
    const QString refus = QStringLiteral("42501");
    // An id that is not in the database. Every row is rolled back, so several rows can use it.
    const QString neuf = QStringLiteral("0a0a0a0a-0000-4000-8000-0000000000ff");
    // The game's statements.
    QTest::newRow("new turn") << "mot" << QStringList{neuf, "@A", "1"} << 1 << "";
    // The fixture's turn is at change 1, and 1 < 5, so the update takes it: 1 row touched.
    QTest::newRow("turn sent again, later") << "mot" << QStringList{"@motA", "@A", "5"} << 1 << "";
    // 1 < 1 is false, so the update touches nothing; the insert then meets the id already there
    // and does nothing either. The result is 0 rows and no error.
    QTest::newRow("turn sent again, earlier") << "mot" << QStringList{"@motA", "@A", "1"} << 0 << "";
    // ordre 1 is free in this turn, as the fixture stored only ordre 0. The next row sends ordre 0
    // again with other values, which are ignored.
    QTest::newRow("key") << kInsereTouche << QStringList{"@motA", "1", "2", "98", "98", "1"} << 1 << "";
    QTest::newRow("key sent again") << kInsereTouche << QStringList{"@motA", "0", "2", "98", "98", "1"}
                                    << 0 << "";
    // Léa and Tom. Zoé is left out by the server, not by the statement, which has no condition on
    // the class.
    QTest::newRow("pupils") << "SELECT id, prenom, image, ordre, partie, partie_quand, "
                               "partie_poste FROM vistalou.eleves ORDER BY ordre, id"
                            << QStringList{} << 2 << "";
    const QString partie = QStringLiteral("UPDATE vistalou.eleves SET partie = $2, partie_quand = "
                                          "$3, partie_poste = $4 WHERE id = $1");
    // The saved game goes as text in PostgreSQL's hexadecimal form for bytes; the server converts
    // it for the column.
    QTest::newRow("saved game") << partie << QStringList{"@A", "\\x01020304", "5", "p1"} << 1 << "";
    // FOR UPDATE asks for more than reading: PostgreSQL also wants the right to update the table,
    // which the role holds for some columns only.
    const QString garde = QStringLiteral("SELECT id, partie, partie_quand, partie_poste FROM "
                                         "vistalou.eleves WHERE id = $1 FOR UPDATE");
    QTest::newRow("saved game held") << garde << QStringList{"@A"} << 1 << "";
    const QString ecartee = QStringLiteral("INSERT INTO vistalou.parties_ecartees (eleve, partie, "
                                           "quand, poste, gardee_pour) VALUES ($1, $2, $3, $4, $5)");
    QTest::newRow("game set aside") << ecartee << QStringList{"@A", "\\x01", "5", "p1", "p2"} << 1 << "";
    // One statement with two paths: Tom (@A2) has no presence, so it inserts; Léa (@A) has one
    // from the fixture, so it updates. The role needs the rights for both, hence the two rows.
    const QString presence = QStringLiteral("INSERT INTO vistalou.presences (eleve, poste) VALUES "
                                            "($1, $2) ON CONFLICT (eleve) DO UPDATE SET poste = "
                                            "excluded.poste, depuis = now()");
    QTest::newRow("presence, first") << presence << QStringList{"@A2", "p1"} << 1 << "";
    QTest::newRow("presence, again") << presence << QStringList{"@A", "p1"} << 1 << "";
    const QString poste = QStringLiteral("SELECT poste FROM vistalou.presences WHERE eleve = $1");
    QTest::newRow("presence read") << poste << QStringList{"@A"} << 1 << "";
    const QString options = QStringLiteral(
        "INSERT INTO vistalou.options (eleve, dire_mots, dire_lettres, lettres_ecran) VALUES ($1, "
        "$2, $3, $4) ON CONFLICT (eleve) DO UPDATE SET dire_mots = excluded.dire_mots, "
        "dire_lettres = excluded.dire_lettres, lettres_ecran = excluded.lettres_ecran");
    QTest::newRow("options") << options << QStringList{"@A", "false", "true", "1"} << 1 << "";
    QTest::newRow("options, new") << options << QStringList{"@A2", "false", "true", "1"} << 1 << "";
    // One row, Léa's: Zoé has options too but is filtered out, and Tom's from the row above were
    // rolled back.
    QTest::newRow("options read") << "SELECT eleve, dire_mots, dire_lettres, lettres_ecran FROM "
                                     "vistalou.options" << QStringList{} << 1 << "";
    QTest::newRow("lists") << "SELECT eleve, tous, themes, propres, mots FROM vistalou.listes"
                           << QStringList{} << 1 << "";
    QTest::newRow("own words") << "SELECT classe, num, mot, image, prononciation FROM "
                                  "vistalou.mots_ajoutes" << QStringList{} << 1 << "";
    // The row checks that the role may call the function; it returns one line whether or not the
    // lock was free. ROLLBACK does not release a lock of this kind, which lasts until the
    // connection closes at the end of the row.
    QTest::newRow("lock") << "SELECT pg_try_advisory_lock(1450472524, $1::int)" << QStringList{"@A"}
                          << 1 << "";
    QTest::newRow("version") << "SELECT version FROM vistalou.version" << QStringList{} << 1 << "";
    // Class B's pupils: out of sight and out of reach.
    QTest::newRow("B: turn") << "mot" << QStringList{neuf, "@B", "1"} << 0 << refus;
    // Another class's word is neither seen nor changed: its id stays taken.
    QTest::newRow("B: turn's id taken") << "mot" << QStringList{"@motB", "@A", "9"} << 0 << "";
    QTest::newRow("B: key") << kInsereTouche << QStringList{"@motB", "1", "2", "98", "98", "1"} << 0
                            << refus;
    // An update or a select on class B's rows is not an error: row security hides them, so the
    // condition finds nothing and 0 rows are touched. An insert cannot be hidden in this way and
    // is refused, which is why the rows below alternate between "" and the code.
    QTest::newRow("B: saved game") << partie << QStringList{"@B", "\\x01", "5", "p1"} << 0 << "";
    QTest::newRow("B: saved game held") << garde << QStringList{"@B"} << 0 << "";
    QTest::newRow("B: game set aside") << ecartee << QStringList{"@B", "\\x01", "5", "p1", "p2"} << 0
                                       << refus;
    // B already has a presence, but the statement is refused as a whole: the new row is checked
    // against the policy even when it would end as an update.
    QTest::newRow("B: presence") << presence << QStringList{"@B", "p1"} << 0 << refus;
    QTest::newRow("B: presence read") << poste << QStringList{"@B"} << 0 << "";
    QTest::newRow("B: options") << options << QStringList{"@B", "false", "true", "1"} << 0 << refus;
    // Sees class A's turn and not class B's. id and change are the columns that kMajMot reads in
    // its condition, which is why they are open while the rest of the turn is not.
    QTest::newRow("B: turns' ids") << "SELECT id, change FROM vistalou.mots" << QStringList{}
                                   << 1 << "";
    // Never read: keys, the turns' contents, what was set aside, when a pupil was made.
    for (const char *sql : {"SELECT mot FROM vistalou.touches", "SELECT * FROM vistalou.mots",
                            "SELECT nom FROM vistalou.mots", "SELECT eleve FROM vistalou.mots",
                            "SELECT id FROM vistalou.parties_ecartees",
                            "SELECT cree FROM vistalou.eleves"})
        QTest::newRow(sql) << sql << QStringList{} << 0 << refus;
    // Never changed: who a pupil is, which class; a turn's pupil.
    for (const char *sql : {"UPDATE vistalou.eleves SET prenom = 'X'",
                            "UPDATE vistalou.eleves SET classe = classe",
                            "UPDATE vistalou.mots SET eleve = eleve",
                            "UPDATE vistalou.touches SET juste = 1",
                            "UPDATE vistalou.classes SET nom = 'X'",
                            "INSERT INTO vistalou.eleves (classe, prenom, image) VALUES (1, 'X', 1)",
                            "INSERT INTO vistalou.classes (code, nom, role_jeux) VALUES ('x', 'X', 'x')"})
        QTest::newRow(sql) << sql << QStringList{} << 0 << refus;
    // Never deleted, on any table.
    for (const char *table : {"version", "classes", "eleves", "options", "listes", "mots_ajoutes",
                              "mots", "touches", "presences", "parties_ecartees"}) {
        // The refusal must come from the missing right. Were the right granted and the rows merely
        // hidden by row security, the statement would succeed with 0 rows, and this row would
        // fail.
        QTest::addRow("delete %s", table) << QStringLiteral("DELETE FROM vistalou.%1").arg(table)
                                          << QStringList{} << 0 << refus;
        // Row security does not apply to TRUNCATE, so one granted by mistake would empty the table
        // for every class. The missing right is its only barrier.
        QTest::addRow("truncate %s", table) << QStringLiteral("TRUNCATE vistalou.%1").arg(table)
                                            << QStringList{} << 0 << refus;
    }
    // The schema is the administrator's.
    for (const char *sql : {"CREATE TABLE vistalou.a_moi (a integer)",
                            "CREATE VIEW vistalou.vue AS SELECT 1",
                            "CREATE FUNCTION vistalou.f() RETURNS int LANGUAGE sql AS 'SELECT 1'",
                            "ALTER TABLE vistalou.eleves ADD COLUMN x integer",
                            "ALTER TABLE vistalou.mots DISABLE ROW LEVEL SECURITY",
                            "DROP POLICY jeux ON vistalou.eleves",
                            "DROP TABLE vistalou.touches"})
        QTest::newRow(sql) << sql << QStringList{} << 0 << refus;
}

// Each row opens its own connection as class A's role, plays its statement in a transaction and
// rolls it back, so every row starts from the fixture's data whatever the one before did.
void TestEcoleSchema::porteeDuRoleDesJeux()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, parametres);
    QFETCH(int, lignes);
    QFETCH(QString, etat);
    QList<pg::Valeur> valeurs;
    // The ids are known only once the fixture has run, so the data rows write placeholders and
    // these are replaced here.
    const QMap<QString, QString> noms{{"@A", m_eleveA}, {"@A2", m_eleveA2}, {"@B", m_eleveB},
                                      {"@motA", kMotDeA}, {"@motB", kMotDeB}};
    // The second argument of value() is the fallback: "@A" becomes Léa's id, while "p1" is not in
    // the map and stays as it is.
    for (const QString &p : parametres)
        valeurs << pg::Valeur(noms.value(p, p));
    // The three strings of a turn (id, pupil, change) are replaced by the 24 values that the game
    // sends. The change becomes a number here, as mot() wants an int.
    if (sql == QStringLiteral("mot"))
        valeurs = ::mot(std::get<QString>(valeurs[0]), std::get<QString>(valeurs[1]),
                        std::get<QString>(valeurs[2]).toInt());
    pg::Connexion c;
    QVERIFY(connecte(c, QStringLiteral("ecole"), schemaEcole::roleJeux(QStringLiteral("pa"))));
    QVERIFY(c.commande("BEGIN"));
    // The game's turn: its update where the server has an older copy, else its insert.
    pg::Resultat r;
    // The insert follows only an update that succeeded and found nothing. After a refusal it is
    // not tried, so r keeps the first error. For class B's pupil under a new id, the update
    // touches 0 rows and the insert is then refused with 42501.
    if (sql == QStringLiteral("mot")) {
        r = c.execute(kMajMot, majDe(valeurs));
        if (r.ok() && r.touchees() == 0)
            r = c.execute(kInsereMot, valeurs);
    } else {
        r = c.execute(sql.toUtf8().constData(), valeurs);
    }
    // Also needed after a refusal, since it ends the failed transaction. r was filled before it
    // and still holds the outcome of the statement under test.
    c.commande("ROLLBACK");
    QVERIFY2(r.etat() == etat, qPrintable(QStringLiteral("%1: %2").arg(r.etat(), r.message())));
    // Counted for allowed statements only. A select gives its number of rows; a write returns
    // none, so its number of touched rows is used instead.
    if (etat.isEmpty())
        QCOMPARE(int(r.lignes() > 0 ? r.lignes() : r.touchees()), lignes);
}

// A turn as the game sends it, twice, then its update: one row of the turn, each key once.
void TestEcoleSchema::unTourEntierRenvoyeNeCompteQuUneFois()
{
    // Tom's turn, under an id of its own. Unlike the rows of porteeDuRoleDesJeux, this test
    // commits and its rows stay in "ecole".
    const QString id = QStringLiteral("0a0a0a0a-0000-4000-8000-0000000000ee");
    pg::Connexion c;
    QVERIFY(connecte(c, QStringLiteral("ecole"), schemaEcole::roleJeux(QStringLiteral("pa"))));
    // The second pass stands for a sending repeated because its answer was lost. All four
    // statements must succeed again, although each of them now meets a row that exists.
    for (int envoi = 0; envoi < 2; ++envoi) {
        QVERIFY(c.commande("BEGIN"));
        QVERIFY2(c.execute(kInsereMot, ::mot(id, m_eleveA2, 1)).ok(), qPrintable(c.erreur()));
        for (int ordre = 0; ordre < 3; ++ordre)
            QVERIFY2(c.execute(kInsereTouche, QList<pg::Valeur>{id, int64_t(ordre),
                                                                int64_t(1767500000000 + ordre),
                                                                int64_t(97), int64_t(97), int64_t(1)})
                         .ok(),
                     qPrintable(c.erreur()));
        QVERIFY(c.commande("COMMIT"));
    }
    // The finished turn: change 2, and so aides 2 as well, with fin set at index 7. The stored
    // change is 1, and 1 < 2 lets the update through once.
    QList<pg::Valeur> fini = ::mot(id, m_eleveA2, 2);
    fini[7] = int64_t(1767500009000);
    QCOMPARE(c.execute(kMajMot, majDe(fini)).touchees(), 1);
    // The same update again, or an older one, changes nothing.
    QCOMPARE(c.execute(kMajMot, majDe(fini)).touchees(), 0);
    // Here the condition is 2 < 1: an old copy that arrives late cannot undo the end of the turn.
    QCOMPARE(c.execute(kMajMot, majDe(::mot(id, m_eleveA2, 1))).touchees(), 0);
    QCOMPARE(c.execute("UPDATE vistalou.eleves SET partie = $2, partie_quand = $3, "
                       "partie_poste = $4 WHERE id = $1",
                       {m_eleveA2, QByteArray(40, '\x07'), int64_t(7), QStringLiteral("p9")})
                 .touchees(),
             1);
    // Read as superuser, past every policy. Expected in order: change 2, the end time, 3 keys (6
    // if the second sending had counted), a saved game of 40 bytes, and the computer p9.
    QCOMPARE(m_serveur->reponse(QStringLiteral(
                 "SELECT m.change || ' ' || m.fin || ' ' || (SELECT count(*) FROM "
                 "vistalou.touches t WHERE t.mot = m.id) || ' ' || length(e.partie) || ' ' || "
                 "e.partie_poste FROM vistalou.mots m JOIN vistalou.eleves e ON e.id = m.eleve "
                 "WHERE m.id = '%1'").arg(id), QStringLiteral("ecole")),
             QStringLiteral("2 1767500009000 3 40 p9"));
}

// The command says which of the three it did.
void TestEcoleSchema::installeEnCommandeDitCeQuIlFait()
{
    const QString v = QString::number(schemaEcole::kVersion);
    // Pairs of a database and the exact text expected. The order matters: the first run installs
    // "neuve", the second finds that work done, and the third upgrades the database that
    // initTestCase left at version 1.
    const QStringList attendus{
        "neuve", "Schéma de l'école installé (version " + v + ").",
        "neuve", "Schéma de l'école déjà à jour (version " + v + ").",
        "ancienne", "Schéma de l'école mis à jour de la version 1 à la version " + v + ".",
    };
    for (qsizetype i = 0; i < attendus.size(); i += 2) {
        const Sortie s = lance({"--ecole-installe", "--service", "admin_" + attendus[i]}, {}, {});
        QCOMPARE(s.statut, 0);
        // The whole output is compared and not searched, so an extra line, such as a warning on
        // stderr, makes the test fail.
        QCOMPARE(s.texte, attendus[i + 1] + u'\n');
    }
    // The sentence alone would prove little: the number is read back from the database itself.
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT version FROM vistalou.version"),
                                QStringLiteral("ancienne")),
             v);
}

// Every check passes for a class's computer set up as the README says.
void TestEcoleSchema::verifieToutEstBon()
{
    const Sortie s = lance({"--ecole-verifie"}, QStringLiteral("jeux_a"), QStringLiteral("pa"));
    QVERIFY2(s.statut == 0, qPrintable(s.texte));
    const QStringList lignes = s.texte.split(u'\n', Qt::SkipEmptyParts);
    // One line per check and nothing else. A check added to the command changes this number.
    QCOMPARE(lignes.size(), 6);
    for (const QString &l : lignes)
        QVERIFY2(l.startsWith(QStringLiteral("✓ ")), qPrintable(l));
    // Kept in a variable of its own because the list below holds a bare pointer into it, which
    // must stay valid through the whole loop.
    const QByteArray version = "version " + QByteArray::number(schemaEcole::kVersion) + ", celle de ce jeu";
    // The 2 pupils are Léa and Tom; a test that adds a pupil to class pa in "ecole" before this
    // one would change the text. The line on the local socket comes from the service's host being
    // a directory.
    for (const char *attendu : {"service « jeux_a », classe « pa », poste « poste-test »",
                                "port " , "rôle « vistalou_jeux_pa »", version.constData(),
                                "« pa » (CP A), 2 élève(s)", "est comme il faut",
                                "par le socket local, sans TLS"})
        QVERIFY2(s.texte.contains(QString::fromUtf8(attendu)), qPrintable(s.texte));
    QVERIFY(!s.texte.contains(kMotA));
}

// Each thing wrong, as a school meets it: the command fails with one French line saying what,
// never with a password, and leaves the server as it was.
void TestEcoleSchema::commandesRefusees_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("service");  // of ecole.conf; "" for no file
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("attendu");
    const QStringList verifie{"--ecole-verifie"};
    // The install command takes its service from --service, so its rows leave the service and
    // class columns empty and run without an ecole.conf.
    const auto installe = [](const char *service) {
        return QStringList{"--ecole-installe", "--service", service};
    };
    const QString pa = QStringLiteral("pa");
    QTest::newRow("verify: wrong password") << verifie << "jeux_a_faux" << pa << 1
                                            << "refuse le mot de passe";
    QTest::newRow("verify: unknown service") << verifie << "nulle_part" << pa << 1
                                             << "n'est pas dans pg_service.conf";
    QTest::newRow("verify: server not running") << verifie << "arrete" << pa << 1
                                                << "le serveur de l'école ne répond pas";
    // "future" was given version 99 by hand; the message must show both that number and the game's
    // own.
    QTest::newRow("verify: newer schema") << verifie << "jeux_future" << pa << 1
                                          << QStringLiteral("version 99, plus récente que celle de ce jeu (%1) : "
                                                            "mettez le jeu à jour").arg(schemaEcole::kVersion);
    QTest::newRow("verify: another program's database")
        << verifie << "jeux_autre" << pa << 1 << "cette base n'est pas celle de Vistalou ?";
    QTest::newRow("verify: class not in the table") << verifie << "jeux_a" << "absente" << 1
                                                    << "pas de classe « absente »";
    // The class exists and the login succeeds, but class pb belongs to another role: a computer
    // set up with one class's service and another's code. The message names the role actually
    // used.
    QTest::newRow("verify: class of another role") << verifie << "jeux_a" << "pb" << 1
                                                   << "le service se connecte en « vistalou_jeux_pa »";
    // A superuser passes over row security, so class separation would not hold for this role
    // although everything else about it looks right.
    QTest::newRow("verify: superuser role") << verifie << "jeux_sup" << "sup" << 1
                                            << "« vistalou_jeux_sup » est superutilisateur";
    QTest::newRow("verify: no ecole.conf") << verifie << "" << "" << 1 << "pas de fichier";
    QTest::newRow("install: wrong password") << installe("admin_faux") << "" << "" << 1
                                             << "refuse le mot de passe";
    QTest::newRow("install: unknown service") << installe("nulle_part") << "" << "" << 1
                                              << "n'est pas dans pg_service.conf";
    QTest::newRow("install: server not running") << installe("arrete") << "" << "" << 1
                                                 << "le serveur de l'école ne répond pas";
    QTest::newRow("install: newer schema") << installe("admin_future") << "" << "" << 1
                                           << "mettez le jeu à jour ; rien n'a été changé";
    QTest::newRow("install: another program's database")
        << installe("admin_autre") << "" << "" << 1 << "cette base n'est pas celle de Vistalou ?";
    // "ecole" already holds the current version, yet a games role must not get as far as an
    // installation: the command fails and says that nothing was changed.
    QTest::newRow("install: games role") << installe("jeux_a") << "" << "" << 1
                                         << "le schéma n'a pas été installé, rien n'a été changé";
    QTest::newRow("pupil: unknown class")
        << QStringList{"--ecole-eleve-ajoute", "zz", "Léa", "1", "--service", "admin"} << "" << ""
        << 1 << "pas de classe « zz »";
    // Status 2, not 1: a picture that is neither a number nor a known word is a bad argument, like
    // the misuses below, while an unknown class can only be found out by asking the server.
    QTest::newRow("pupil: unknown picture")
        << QStringList{"--ecole-eleve-ajoute", "pa", "Léa", "PASUNMOT", "--service", "admin"}
        << "" << "" << 2 << "n'est ni un numéro de 0 à 607 ni le code d'un mot";
    QTest::newRow("pupils: unknown class") << QStringList{"--ecole-eleves", "zz", "--service", "admin"}
                                           << "" << "" << 1 << "pas de classe « zz »";
    QTest::newRow("verify with a service") << QStringList{"--ecole-verifie", "--service", "admin"}
                                           << "" << "" << 2 << "--service s'emploie avec";
    QTest::newRow("class without its name") << QStringList{"--ecole-classe-ajoute", "ce2"} << ""
                                            << "" << 2 << "--ecole-classe-ajoute attend CODE \"NOM\"";
    QTest::newRow("two commands") << QStringList{"--ecole-installe", "--ecole-verifie"} << "" << ""
                                  << 2 << "--ecole-verifie s'emploie seul";
    QTest::newRow("with the notebook") << QStringList{"--ecole-installe", "--carnet"} << "" << ""
                                       << 2 << "les commandes --ecole-… s'emploient seules";
    QTest::newRow("service alone") << QStringList{"--service", "admin"} << "" << "" << 2
                                   << "--service s'emploie avec";
}

void TestEcoleSchema::commandesRefusees()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, service);
    QFETCH(QString, classe);
    QFETCH(int, statut);
    QFETCH(QString, attendu);
    const Sortie s = lance(arguments, service, classe);
    QVERIFY2(s.statut == statut, qPrintable(s.texte));
    const QStringList lignes = s.texte.split(u'\n');
    // Looks for the line by its content, since the verify command may print checks that passed
    // before the one that failed.
    const auto ligne = std::find_if(lignes.begin(), lignes.end(),
                                    [&](const QString &l) { return l.contains(attendu); });
    QVERIFY2(ligne != lignes.end(), qPrintable(s.texte));
    // The two forms of an error: a failed check begins with a cross, any other error with the
    // program's name. The expected words must be on such a line, not on one that reports a
    // success.
    QVERIFY2(ligne->startsWith(QStringLiteral("✗ ")) || ligne->startsWith(QStringLiteral("vistalou : ")),
             qPrintable(*ligne));
    // All four are searched for in every row, the wrong one included: it is what somebody typed,
    // perhaps their password for something else.
    for (const QString &secret : {kMotAdmin, kMotA, kMotB, kMotFaux})
        QVERIFY2(!s.texte.contains(secret), qPrintable(s.texte));
    // Checked after every row, whichever database it used: no refused command may have brought
    // "future" down to this game's version or, below, put the schema into "autre".
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT version FROM vistalou.version"),
                                QStringLiteral("future")),
             QStringLiteral("99"));
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = "
                                               "'vistalou'"), QStringLiteral("autre")),
             QStringLiteral("0"));
}

// A server with ssl on, its certificate signed by a CA made here: the right name is reached and
// said encrypted and verified; a wrong name, another CA or none is refused, in French.
void TestEcoleSchema::tlsVerifieLeCertificat_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("attendu");
    // The three rows after this one differ from it by a single setting each, the host name or the
    // root certificate, so a refusal can have no other cause.
    QTest::newRow("right name") << "tls" << 0 << "chiffrée par TLS";
    QTest::newRow("wrong name") << "tls_autre_nom" << 1
                                << "le certificat TLS du serveur n'est pas au nom de « autre.example »";
    // This CA is a valid one, but it did not sign the server's certificate.
    QTest::newRow("another CA") << "tls_autre_ac" << 1 << "n'a pas pu être vérifié";
    QTest::newRow("no root certificate") << "tls_sans_ac" << 1 << "n'a pas pu être vérifié";
}

void TestEcoleSchema::tlsVerifieLeCertificat()
{
    QFETCH(QString, service);
    QFETCH(int, statut);
    QFETCH(QString, attendu);
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("openssl is not installed");
    // Made by the first row that gets here and kept for the others, because keys, certificates and
    // a second cluster take time.
    if (!m_tls)
        QVERIFY(prepareTls());
    // lance reads m_services, so the TLS file takes its place for one run. It is put back before
    // the first check, because a QVERIFY that fails leaves the function at once and the next tests
    // would go on with the wrong file.
    const QString services = m_services;
    m_services = m_servicesTls;
    const Sortie s = lance({"--ecole-verifie"}, service, QStringLiteral("tls"));
    m_services = services;
    QVERIFY2(s.statut == statut, qPrintable(s.texte));
    QVERIFY2(s.texte.contains(attendu), qPrintable(s.texte));
    // On success the output must also say how the connection was verified: encryption alone would
    // not prove that the server is the right one.
    if (statut == 0)
        QVERIFY2(s.texte.contains(QStringLiteral("sslmode=verify-full, certificat du serveur vérifié")),
                 qPrintable(s.texte));
    QVERIFY(!s.texte.contains(kMotA));
}

namespace {

// Runs openssl in dossier, so that the bare file names in the arguments land there. True only if
// it ended by itself with status 0.
bool openssl(const QString &dossier, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A CA and, when serveur, a certificate it signs for localhost.
bool certificats(const QString &dossier, const QString &ac, bool serveur)
{
    // Shared by the CA's key and the server's. -nodes leaves the key without a passphrase, which a
    // server started by a test has nobody to type.
    const QStringList cle{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // -x509 makes a self-signed certificate instead of a request, which is what a root is. Two
    // days are plenty for files made anew at each run.
    if (!openssl(dossier, QStringList{"req", "-x509"} + cle
                              + QStringList{"-keyout", ac + ".key", "-out", ac + ".crt", "-days",
                                            "2", "-subj", "/CN=" + ac}))
        return false;
    if (!serveur)
        return true;
    // Signing with "x509 -req" does not take extensions over from the request by default, so the
    // name goes through a file of its own given to the signing step.
    QFile ext(dossier + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0)
        return false;
    // Closed here so that the text is on disk before openssl, another process, reads it.
    ext.close();
    // Two steps in order: a key with its request, then the CA's signature on that request. The &&
    // skips the signature when the request failed.
    return openssl(dossier, QStringList{"req"} + cle
                                + QStringList{"-keyout", "server.key", "-out", "server.csr",
                                              "-subj", "/CN=localhost"})
        && openssl(dossier, {"x509", "-req", "-in", "server.csr", "-CA", ac + ".crt", "-CAkey",
                             ac + ".key", "-CAcreateserial", "-out", "server.crt", "-days", "2",
                             "-extfile", "ext.cnf"});
}

// A file of the cluster's, owned by its user.
bool donneAuServeur(const QString &source, const QString &cible)
{
    // QFile::copy refuses to write over an existing file, so an old one must go first.
    QFile::remove(cible);
    // PostgreSQL does not start with a private key that others can read, so the copy is cut down
    // to its owner.
    if (!QFile::copy(source, cible)
        || !QFile::setPermissions(cible, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // PostgreSQL refuses to run as root, so when the tests do, the cluster belongs to another
    // user, who must own the files to read them. Otherwise the copy already belongs to the right
    // user, and chown is not needed.
    return ::geteuid() != 0
        || ::chown(QFile::encodeName(cible).constData(), serveurpg::kUtilisateur,
                   serveurpg::kUtilisateur) == 0;
}

} // namespace

bool TestEcoleSchema::prepareTls()
{
    const QString d = m_dossier.filePath(QStringLiteral("tls"));
    // Two authorities: "ac" signs the server's certificate, "autre_ac" signs nothing and serves as
    // the wrong root.
    if (!QDir().mkpath(d) || !certificats(d, QStringLiteral("ac"), true)
        || !certificats(d, QStringLiteral("autre_ac"), false))
        return false;
    m_tls = std::make_unique<ServeurPg>();
    QFile conf(m_tls->donnees() + QStringLiteral("/postgresql.conf"));
    // The certificate, the key and the settings are put into the data directory before the server
    // is started, because it reads them when it starts.
    if (!m_tls->valide() || !donneAuServeur(d + "/server.crt", m_tls->donnees() + "/server.crt")
        || !donneAuServeur(d + "/server.key", m_tls->donnees() + "/server.key")
        || !conf.open(QIODevice::Append)
        || conf.write("ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n") < 0)
        return false;
    // Closing flushes the added lines; left in the buffer, they would be missed by the server
    // started just below.
    conf.close();
    if (!m_tls->demarre() || !m_tls->creeBase(QStringLiteral("ecole")))
        return false;
    pg::Connexion c;
    QString message;
    // The role and the class are made by SQL here, without the program's commands: this server is
    // for testing the connection, and the commands have their own tests. The role joins
    // vistalou_jeux, which exists only once the schema is installed.
    if (!c.ouvre(m_tls->conninfo(QStringLiteral("ecole")))
        || schemaEcole::installe(c, message) != schemaEcole::Resultat::Pret
        || !c.commande("CREATE ROLE vistalou_jeux_tls LOGIN IN ROLE vistalou_jeux")
        || !c.commande("INSERT INTO vistalou.classes (code, nom, role_jeux) "
                       "VALUES ('tls', 'Classe TLS', 'vistalou_jeux_tls')")
        || !m_tls->psql(QStringLiteral("ALTER ROLE vistalou_jeux_tls PASSWORD '%1'").arg(kMotA)))
        return false;
    // The host is "*" because libpq matches this field against the name in the service, and the
    // services use two different names.
    const QString passfile = d + QStringLiteral("/pgpass");
    // libpq ignores a password file that others can read, hence a private one.
    if (!serveurpg::ecritPrive(passfile, QStringLiteral("*:%1:*:vistalou_jeux_tls:%2\n")
                                             .arg(m_tls->port()).arg(kMotA).toUtf8()))
        return false;
    // host is the name that verify-full compares with the certificate, while hostaddr is where the
    // connection really goes. The wrong name therefore reaches the same server without any name
    // lookup and is refused for the certificate alone.
    const auto service = [&](const QString &hote, const QString &ac) {
        QMap<QString, QString> s{{"host", hote}, {"hostaddr", "127.0.0.1"},
                                 {"port", QString::number(m_tls->port())}, {"dbname", "ecole"},
                                 {"user", "vistalou_jeux_tls"}, {"passfile", passfile},
                                 {"sslmode", "verify-full"}, {"sslrootcert", ac}};
        return s;
    };
    // Four services for one server. absente.crt is a file that is never made, which is the case of
    // a computer where the root certificate was not installed.
    m_servicesTls = m_tls->ecritServices({
        {"tls", service("localhost", d + "/ac.crt")},
        {"tls_autre_nom", service("autre.example", d + "/ac.crt")},
        {"tls_autre_ac", service("localhost", d + "/autre_ac.crt")},
        {"tls_sans_ac", service("localhost", d + "/absente.crt")},
    });
    return !m_servicesTls.isEmpty();
}

// A main without a graphical application, so the tests also run on a machine that has no display.
QTEST_GUILESS_MAIN(TestEcoleSchema)
#include "tst_ecole_schema.moc"
