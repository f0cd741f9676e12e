/*
 * Runs the school administrator's terminal commands against the PostgreSQL server: installing the
 * schema, adding a class or a pupil, listing pupils, and checking a computer's setup. lance picks
 * the command, and each command returns an exit status: 0 for success, 1 for failure, 2 for a
 * request that is not a school one. Administrator commands find a service, connect, and,
 * installation apart, refuse a schema of another version before they touch classes or pupils. The
 * check uses this computer's own settings instead and gathers its verdicts in a Bilan. Each
 * command opens its own connection and hands it by reference to its helpers.
 */
#include "app/EnLigneEcole.h"

#include "app/Options.h"
#include "carnet/EchangeListe.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "journal/ConfigEcole.h"
#include "journal/Pg.h"
#include "journal/PgLien.h"
#include "journal/SchemaEcole.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

// Writes to standard output in the terminal's encoding. Results go here and complaints go to
// plainte, so that a script can keep the two streams apart.
void dis(const QString &texte)
{
    std::fputs(texte.toLocal8Bit().constData(), stdout);
    // C buffers standard output when it goes to a file or a pipe. Without the flush, a complaint
    // on the error stream could appear before results printed earlier.
    std::fflush(stdout);
}

// Adds the program's name and the line end itself, so callers pass a bare sentence with its full
// stop.
void plainte(const QString &texte)
{
    std::fprintf(stderr, "vistalou : %s\n", texte.toLocal8Bit().constData());
}

// Quotes a name for a message, after passing it through montrable. Text the administrator must
// copy exactly, such as the role in etapesSuivantes, is given to the message without it.
QString cite(const QString &texte) { return QStringLiteral("« %1 »").arg(montrable(texte)); }

// Why a connection or a statement failed, for the administrator: the kind in French, and
// for the few kinds where the role matters, which role.
QString raison(pg::Souci souci, const QString &role)
{
    // Two kinds get a sentence of their own because the remedy lies with a role; the others take
    // the common wording of pg::enFrancais. The role argument is read only for Droits, so callers
    // whose connection never opened pass an empty one.
    switch (souci) {
    case pg::Souci::MotDePasse:
        return QStringLiteral("le serveur de l'école refuse le mot de passe du rôle du service "
                              "(ou n'en a trouvé aucun dans .pgpass)");
    case pg::Souci::Droits:
        return QStringLiteral("le rôle %1 n'a pas les droits qu'il faut sur le serveur")
            .arg(cite(role));
    default:
        return pg::enFrancais(souci);
    }
}

// Reads the role from the open connection rather than from the settings, so messages name the one
// the server is really dealing with.
QString roleDe(const pg::Connexion &c) { return pg::lienDe(c).role; }

// The administrator's service: --service, or the one of ecole.conf.
bool serviceAdministrateur(const OptionsLancement &options, QString &service)
{
    // The option wins: when it is given, ecole.conf is not read at all, so an administrator's
    // computer needs no such file.
    service = options.serviceEcole;
    if (!service.isEmpty())
        return true;
    // A missing result has two meanings, told apart by erreur: left empty, there is nothing to
    // read and the message says how to name a service; filled, the settings have a fault and its
    // text is shown as it is. Either way the complaint is already made when false comes back, so
    // callers only have to stop.
    QString erreur;
    const std::optional<ConfigEcole> config = ConfigEcole::lis(erreur);
    if (config) {
        service = config->service;
        return true;
    }
    plainte(erreur.isEmpty() ? QStringLiteral("aucun service : donnez --service NOM, ou écrivez "
                                              "%1.").arg(ConfigEcole::cheminParDefaut())
                             : erreur);
    return false;
}

// Opens c on the named service and tells the failure itself; a caller that gets false returns its
// status without another message.
bool connecte(pg::Connexion &c, const QString &service)
{
    if (c.ouvre(ConfigEcole::conninfoDe(service)))
        return true;
    plainte(QStringLiteral("service %1 : %2.").arg(cite(service), raison(c.souci(), {})));
    return false;
}

// What the schema's version, read by the role connected, means to an administrator's
// command: empty when it is this game's.
QString sensVersion(int version)
{
    // The order of the tests matters: 0 and negative numbers are also below kVersion, so they must
    // be caught before the advice to upgrade. If kVersion were 4, then 4 gives an empty text, 0 no
    // schema, -1 an unreadable one, 3 an older one and 5 a newer one. The sentences have no full
    // stop, because callers add their own ending.
    if (version == schemaEcole::kVersion)
        return {};
    if (version == 0)
        return QStringLiteral("cette base n'est pas celle de Vistalou ? (aucun schéma "
                              "« vistalou ») ; pour une base neuve, lancez vistalou "
                              "--ecole-installe");
    if (version < 0)
        return QStringLiteral("le schéma « vistalou » ne peut pas être lu par ce rôle");
    if (version < schemaEcole::kVersion)
        return QStringLiteral("le schéma du serveur est à la version %1, ce jeu parle la %2 : "
                              "lancez vistalou --ecole-installe")
            .arg(version)
            .arg(schemaEcole::kVersion);
    return QStringLiteral("le schéma du serveur est à la version %1, plus récente que celle de "
                          "ce jeu (%2) : mettez le jeu à jour")
        .arg(version)
        .arg(schemaEcole::kVersion);
}

// Connects with the administrator's service to a server at this game's version.
bool ouvreEcole(const OptionsLancement &options, pg::Connexion &c)
{
    // The || stops at the first failure, and each helper has already said what went wrong. Only a
    // version mismatch remains to be told here.
    QString service;
    if (!serviceAdministrateur(options, service) || !connecte(c, service))
        return false;
    const QString sens = sensVersion(schemaEcole::version(c));
    if (sens.isEmpty())
        return true;
    plainte(sens + u'.');
    return false;
}

} // namespace

namespace {

// Tables, views and sequences of another program in the database the service names.
int64_t objetsEtrangers(pg::Connexion &c)
{
    // Counts ordinary and partitioned tables, views, materialized views and foreign tables outside
    // the game's schema and the server's own. In LIKE an underscore matches any character, so it
    // is escaped: only names that really begin with pg_ are left out, and a schema called pgx
    // still counts.
    const pg::Resultat r = c.execute(
        "SELECT count(*) FROM pg_class k JOIN pg_namespace n ON n.oid = k.relnamespace "
        "WHERE k.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname <> 'vistalou' "
        "AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'");
    return r.ok() && r.lignes() == 1 ? r.entier(0, 0) : 0;
}

QString base(const pg::Connexion &c) { return pg::lienDe(c).base; }

} // namespace

// Does not go through ouvreEcole, which refuses a missing or older schema: those are the very
// cases this command is there to handle.
int EnLigneEcole::installe(const OptionsLancement &options)
{
    QString service;
    pg::Connexion c;
    if (!serviceAdministrateur(options, service) || !connecte(c, service))
        return 1;
    // Read before the installation, since afterwards the earlier version is gone. It decides
    // whether a database with foreign tables is refused, and which of the three success messages
    // is printed.
    const int avant = schemaEcole::version(c);
    // Another program's database is left to it: the service most likely names the wrong one.
    if (avant == 0 && objetsEtrangers(c) > 0) {
        plainte(QStringLiteral("la base %1 a déjà des tables d'un autre programme et pas de "
                               "schéma « vistalou » : cette base n'est pas celle de Vistalou ? ; "
                               "créez-en une pour le jeu et nommez-la dans le service %2.")
                    .arg(cite(base(c)), cite(service)));
        // Leaves before schemaEcole::installe is called, so no statement of the installation
        // reaches the other program's database.
        return 1;
    }
    QString message;
    switch (schemaEcole::installe(c, message)) {
    case schemaEcole::Resultat::Pret:
        if (avant == schemaEcole::kVersion)
            dis(QStringLiteral("Schéma de l'école déjà à jour (version %1).\n")
                    .arg(schemaEcole::kVersion));
        else if (avant > 0)
            dis(QStringLiteral("Schéma de l'école mis à jour de la version %1 à la version %2.\n")
                    .arg(avant)
                    .arg(schemaEcole::kVersion));
        else
            dis(QStringLiteral("Schéma de l'école installé (version %1).\n")
                    .arg(schemaEcole::kVersion));
        return 0;
    case schemaEcole::Resultat::VersionFuture:
        // sensVersion supplies the sentence about a newer schema without its full stop, which lets
        // the second half be joined on.
        plainte(sensVersion(schemaEcole::version(c)) + QStringLiteral(" ; rien n'a été changé."));
        return 1;
    case schemaEcole::Resultat::Echec:
        break;
    }
    // Reached only by Echec, as the other cases return. The kind of trouble is worked out from the
    // connection's state and the installer's message; that message is also shown in brackets, for
    // details the French sentence lacks.
    plainte(QStringLiteral("le schéma n'a pas été installé, rien n'a été changé : %1 (%2).")
                .arg(raison(pg::souciDe(c.etat(), message), roleDe(c)), message));
    return 1;
}

namespace {

// The class and its role, in the transaction open on c; the trouble in French, if any.
QString creeClasse(pg::Connexion &c, const OptionsLancement &options)
{
    // The two lookups that follow come before any write so that a code already taken gets a
    // sentence of its own instead of the server's raw error. CREATE ROLE still refuses a name
    // taken in the meantime.
    const QString role = schemaEcole::roleJeux(options.classeEcole);
    if (c.execute("SELECT 1 FROM vistalou.classes WHERE code = $1", {options.classeEcole})
            .lignes() > 0)
        return QStringLiteral("la classe %1 existe déjà").arg(cite(options.classeEcole));
    // Roles are the server's, shared by all its databases: another school's may have it.
    if (c.execute("SELECT 1 FROM pg_roles WHERE rolname = $1", {role}).lignes() > 0)
        return QStringLiteral("le rôle %1 existe déjà sur ce serveur (une autre base l'a "
                              "peut-être pour une classe à elle) : choisissez un autre code")
            .arg(cite(role));
    // The name quoted by the server itself: nothing of the input is pasted into a statement.
    const pg::Resultat ordre = c.execute(
        "SELECT format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS "
        "NOREPLICATION INHERIT IN ROLE %I', $1::text, $2::text)",
        {role, QString::fromLatin1(schemaEcole::kRoleJeux)});
    if (!ordre.ok() || ordre.lignes() != 1 || !c.commande(ordre.texte(0, 0).toUtf8().constData())
        || !c.commande("INSERT INTO vistalou.classes (code, nom, role_jeux) VALUES ($1, $2, $3)",
                       {options.classeEcole, options.nomClasseEcole, role}))
        return QStringLiteral("%1 (%2)").arg(raison(c.souci(), roleDe(c)), c.erreur());
    // An empty text means success, and it is what lets ajouteClasse commit. Nothing is committed
    // here.
    return {};
}

// What the administrator does next, with the server's address when the computers can use it.
QString etapesSuivantes(const pg::Connexion &c, const QString &role, const QString &classe)
{
    // The administrator's own way in (a socket, this machine) is not the computers'.
    const pg::Lien lien = pg::lienDe(c);
    // A host beginning with a slash is the directory of a Unix socket. Such a path, localhost or a
    // loopback address would lead each classroom computer to itself, so the instructions then
    // print the placeholder SERVEUR. With the host /var/run/postgresql the line reads
    // host=SERVEUR; a real host name is printed unchanged.
    const bool ici = lien.hote.startsWith(u'/') || lien.hote == QLatin1String("localhost")
        || lien.adresse.startsWith(QLatin1String("127.")) || lien.adresse == QLatin1String("::1");
    const QString hote = ici ? QStringLiteral("SERVEUR") : lien.hote;
    // The values go in through a single arg call, which replaces all the markers in one pass: a
    // percent sign inside a role or class name is not taken for another marker. The .pgpass line
    // follows libpq's field order (host, port, database, role, password), and libpq ignores that
    // file when others can read it, hence the mode 0600.
    return QStringLiteral(
               "Ensuite :\n"
               "  1. Donnez-lui un mot de passe, dans psql, en administrateur :\n"
               "       \\password %1\n"
               "  2. Sur chaque ordinateur de la classe, pour le compte qui joue :\n"
               "       ~/.pgpass (mode 0600) : %2:%3:%4:%1:LE_MOT_DE_PASSE\n"
               "       le service du jeu dans pg_service.conf : host=%2 port=%3 dbname=%4 "
               "user=%1 sslmode=verify-full sslrootcert=LE_CERTIFICAT_DU_SERVEUR\n"
               "       %5 : service = LE_SERVICE et classe = %6\n"
               "  3. Puis, sur cet ordinateur : vistalou --ecole-verifie\n")
        .arg(role, hote, lien.port, lien.base,
             ConfigEcole::kChemin, classe);
}

} // namespace

// Creates the login role and the class's row in one transaction. PostgreSQL undoes CREATE ROLE on
// a rollback like any other change, so a failure between the two leaves neither a role without a
// class nor a class without a role.
int EnLigneEcole::ajouteClasse(const OptionsLancement &options)
{
    pg::Connexion c;
    if (!ouvreEcole(options, c))
        return 1;
    if (!c.commande("BEGIN")) {
        plainte(raison(c.souci(), roleDe(c)) + u'.');
        return 1;
    }
    QString trouble = creeClasse(c, options);
    // COMMIT is sent only when creeClasse reported nothing. Its own failure is put in the same
    // variable, so both kinds of trouble share the ROLLBACK and the message below.
    if (trouble.isEmpty() && !c.commande("COMMIT"))
        trouble = raison(c.souci(), roleDe(c));
    if (!trouble.isEmpty()) {
        c.commande("ROLLBACK");
        plainte(QStringLiteral("la classe n'a pas été ajoutée : %1.").arg(trouble));
        return 1;
    }
    // Must come from the same function as in creeClasse, so that the role named in the
    // instructions is the one just created.
    const QString role = schemaEcole::roleJeux(options.classeEcole);
    dis(QStringLiteral("Classe %1 (%2) ajoutée, avec le rôle de connexion de ses ordinateurs "
                       "%3, qui n'a pas encore de mot de passe.\n")
            .arg(cite(options.classeEcole), montrable(options.nomClasseEcole), cite(role))
        + etapesSuivantes(c, role, options.classeEcole));
    return 0;
}

namespace {

QString nomImage(int64_t image)
{
    // The catalogue is indexed from 0 to kTailleCatalogue - 1. A number outside it, such as -1, is
    // printed bare instead of being used as an index.
    if (image < 0 || image >= kTailleCatalogue)
        return QStringLiteral("image %1").arg(image);
    return QStringLiteral("image « %1 » (%2)")
        .arg(depuisCp1252(decoupeEntree(catalogueEmbarque()[int(image)]).Nom))
        .arg(image);
}

// The class's pupils, one a line; false when there is no such class.
bool listeEleves(pg::Connexion &c, const QString &classe)
{
    const pg::Resultat r = c.execute(
        "SELECT c.nom, e.id, e.prenom, e.image, e.partie IS NOT NULL, e.partie_poste "
        "FROM vistalou.classes c LEFT JOIN vistalou.eleves e ON e.classe = c.id "
        "WHERE c.code = $1 ORDER BY e.ordre, e.id",
        {classe});
    if (!r.ok()) {
        plainte(raison(c.souci(), roleDe(c)) + u'.');
        return false;
    }
    // Thanks to the LEFT JOIN, a class without pupils still gives one row, with the pupil's
    // columns null. No row at all can therefore only mean an unknown code.
    if (r.lignes() == 0) {
        plainte(QStringLiteral("pas de classe %1 sur ce serveur (vistalou --ecole-classe-ajoute "
                               "l'ajoute).").arg(cite(classe)));
        return false;
    }
    // The null id marks that single pupil-less row, which must not be counted. Three pupils give
    // three rows and 3; an empty class gives one row and 0. The loop below runs to this number,
    // not to the row count, or it would print a blank pupil.
    const int nombre = r.nul(0, 1) ? 0 : r.lignes();
    const QString nom = QStringLiteral("La classe %1 (%2)").arg(cite(classe), montrable(r.texte(0, 0)));
    QString texte = nombre == 0 ? nom + QStringLiteral(" n'a pas encore d'élève.\n")
        : nombre == 1           ? nom + QStringLiteral(" a un élève :\n")
                                : nom + QStringLiteral(" a %1 élèves :\n").arg(nombre);
    for (int i = 0; i < nombre; ++i) {
        texte += QStringLiteral("  %1, %2").arg(montrable(r.texte(i, 2)), nomImage(r.entier(i, 3, -1)));
        // The query asks only whether a saved game exists, so the game's contents are not fetched
        // for a list.
        if (r.booleen(i, 4))
            texte += QStringLiteral(", partie enregistrée au poste %1").arg(cite(r.texte(i, 5)));
        texte += u'\n';
    }
    dis(texte);
    return true;
}

} // namespace

// Enrols a pupil, then prints the whole class so the administrator sees the result. The order is
// one more than the class's highest: after 0, 1 and 4 comes 5, and coalesce gives 0 to the first
// pupil, for whom max is null.
int EnLigneEcole::ajouteEleve(const OptionsLancement &options)
{
    pg::Connexion c;
    if (!ouvreEcole(options, c))
        return 1;
    // Last of the class's order; the class found by its code in the same statement.
    const pg::Resultat r = c.execute(
        "INSERT INTO vistalou.eleves (classe, prenom, image, ordre) "
        "SELECT c.id, $2, $3, coalesce((SELECT max(ordre) + 1 FROM vistalou.eleves "
        "WHERE classe = c.id), 0) FROM vistalou.classes c WHERE c.code = $1 RETURNING id",
        {options.classeEcole, options.eleveEcole.prenom, int64_t(options.eleveEcole.image)});
    if (!r.ok()) {
        plainte(QStringLiteral("l'élève n'a pas été inscrit : %1 (%2).")
                    .arg(raison(c.souci(), roleDe(c)), c.erreur()));
        return 1;
    }
    // With an unknown code the SELECT feeds no row to the INSERT. The statement succeeds, but
    // RETURNING gives nothing back, so this case must be tested apart from a failed statement.
    if (r.lignes() == 0) {
        plainte(QStringLiteral("pas de classe %1 sur ce serveur (vistalou --ecole-classe-ajoute "
                               "l'ajoute).").arg(cite(options.classeEcole)));
        return 1;
    }
    return listeEleves(c, options.classeEcole) ? 0 : 1;
}

int EnLigneEcole::eleves(const OptionsLancement &options)
{
    pg::Connexion c;
    if (!ouvreEcole(options, c))
        return 1;
    return listeEleves(c, options.classeEcole) ? 0 : 1;
}

int EnLigneEcole::lance(const OptionsLancement &options)
{
    // Each school command needs its own case here: one without it falls to the default and ends
    // with status 2 and no message.
    switch (options.suite) {
    case OptionsLancement::Suite::EcoleInstalle:
        return installe(options);
    case OptionsLancement::Suite::EcoleClasseAjoute:
        return ajouteClasse(options);
    case OptionsLancement::Suite::EcoleEleveAjoute:
        return ajouteEleve(options);
    case OptionsLancement::Suite::EcoleEleves:
        return eleves(options);
    case OptionsLancement::Suite::EcoleVerifie:
        return verifie(options);
    default:
        return 2;
    }
}

namespace {

// The checks' report: one line each, marked right or wrong.
struct Bilan {
    // Starts true and can only fall: note combines it with each verdict, so right, wrong, right
    // ends as false. It becomes the exit status of verifie.
    bool bon = true;
    void note(bool juste, const QString &texte)
    {
        bon = bon && juste;
        dis((juste ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + texte + u'\n');
    }
};

// Returns the settings so the later checks need not read them again. An empty erreur without
// settings means no file, which is an ordinary computer at home, yet it counts as wrong here
// because the command was asked to check a school's computer.
std::optional<ConfigEcole> verifieConfig(Bilan &bilan)
{
    QString erreur;
    std::optional<ConfigEcole> config = ConfigEcole::lis(erreur);
    const QString chemin = ConfigEcole::cheminParDefaut();
    if (config)
        bilan.note(true, QStringLiteral("Réglages : %1 (service %2, classe %3, poste %4).")
                             .arg(chemin, cite(config->service), cite(config->classe),
                                  cite(config->poste)));
    else if (erreur.isEmpty())
        bilan.note(false, QStringLiteral("Réglages : pas de fichier %1 : cet ordinateur joue "
                                         "comme en famille, sans le serveur de l'école.")
                              .arg(chemin));
    else
        bilan.note(false, QStringLiteral("Réglages : ") + erreur);
    return config;
}

// Connects as the game on this computer would, from its own settings and not from --service. On
// success c stays open for the checks that follow.
bool verifieServeur(Bilan &bilan, pg::Connexion &c, const ConfigEcole &config)
{
    if (!c.ouvre(config.conninfo())) {
        QString pourquoi = raison(c.souci(), {});
        // libpq names the host it expected in this English sentence, and the captured part is that
        // host. When the text does not match, the general reason found just before is kept.
        static const QRegularExpression nom(QStringLiteral("does not match host name \"([^\"]*)\""));
        const QRegularExpressionMatch m = nom.match(c.erreur());
        if (m.hasMatch())
            pourquoi = QStringLiteral("le certificat TLS du serveur n'est pas au nom de %1")
                           .arg(cite(m.captured(1)));
        bilan.note(false, QStringLiteral("Serveur : service %1 : %2.").arg(cite(config.service),
                                                                            pourquoi));
        return false;
    }
    const pg::Lien l = pg::lienDe(c);
    bilan.note(true, QStringLiteral("Serveur : atteint %1 %2, port %3 (base %4, rôle %5).")
                         .arg(l.hote.startsWith(u'/') ? QStringLiteral("par le socket de")
                                                      : QStringLiteral("à"),
                              cite(l.hote), l.port, cite(l.base), cite(l.role)));
    return true;
}

bool verifieSchema(Bilan &bilan, pg::Connexion &c)
{
    // The one-row subquery on the left of the join guarantees a row even without a schema: the
    // first column is then false, and coalesce turns the null privilege into false too. A missing
    // schema and one closed to this role can thus be told apart.
    const pg::Resultat r = c.execute(
        "SELECT n.oid IS NOT NULL, coalesce(has_schema_privilege(n.oid, 'USAGE'), false) "
        "FROM (SELECT 1) x LEFT JOIN pg_namespace n ON n.nspname = 'vistalou'");
    if (r.ok() && r.booleen(0, 0) && !r.booleen(0, 1)) {
        bilan.note(false, QStringLiteral("Schéma : ce rôle ne peut pas lire le schéma "
                                         "« vistalou » (il n'est pas membre de vistalou_jeux)."));
        return false;
    }
    // A schema known to be absent counts as version 0 without asking further, which leads
    // sensVersion to its message about a database that is not the game's.
    const int version = r.ok() && !r.booleen(0, 0) ? 0 : schemaEcole::version(c);
    const QString sens = sensVersion(version);
    bilan.note(sens.isEmpty(), QStringLiteral("Schéma : ")
                                   + (sens.isEmpty() ? QStringLiteral("version %1, celle de ce "
                                                                      "jeu.").arg(version)
                                                     : sens + u'.'));
    return sens.isEmpty();
}

void verifieClasse(Bilan &bilan, pg::Connexion &c, const QString &classe)
{
    // The comparison with current_user is made by the server, on the role really connected. The
    // pupils' count has no condition on the class: it is whatever this role can see in the table.
    const pg::Resultat r = c.execute(
        "SELECT nom, role_jeux = current_user, role_jeux, (SELECT count(*) FROM vistalou.eleves) "
        "FROM vistalou.classes WHERE code = $1",
        {classe});
    if (!r.ok())
        bilan.note(false, QStringLiteral("Classe : %1.").arg(raison(c.souci(), roleDe(c))));
    else if (r.lignes() == 0)
        bilan.note(false, QStringLiteral("Classe : pas de classe %1 dans la table "
                                         "vistalou.classes (l'administrateur l'ajoute avec "
                                         "vistalou --ecole-classe-ajoute).").arg(cite(classe)));
    else if (!r.booleen(0, 1))
        bilan.note(false, QStringLiteral("Classe : %1 (%2) a pour rôle %3, mais le service se "
                                         "connecte en %4.")
                              .arg(cite(classe), montrable(r.texte(0, 0)), cite(r.texte(0, 2)),
                                   cite(roleDe(c))));
    else
        bilan.note(true, QStringLiteral("Classe : %1 (%2), %3 élève(s) visible(s) par ce rôle.")
                             .arg(cite(classe), montrable(r.texte(0, 0)))
                             .arg(r.entier(0, 3)));
}

// What the games' role must not be or do, as --ecole-classe-ajoute makes it.
QStringList fautesDuRole(pg::Connexion &c)
{
    // Asks everything in one row, whose column order the numbered reads below depend on: a column
    // added in the middle shifts all those after it. MEMBER asks whether the role belongs to the
    // group, while USAGE on the schema's owner asks whether it already holds the owner's rights.
    const pg::Resultat r = c.execute(
        "SELECT r.rolcanlogin, r.rolsuper, r.rolcreaterole, r.rolbypassrls, r.rolcreatedb, "
        "r.rolreplication, "
        "(SELECT pg_has_role(current_user, g.oid, 'MEMBER') FROM pg_roles g "
        " WHERE g.rolname = 'vistalou_jeux'), "
        "(SELECT pg_has_role(current_user, n.nspowner, 'USAGE') FROM pg_namespace n "
        " WHERE n.nspname = 'vistalou'), "
        "(SELECT has_schema_privilege(n.oid, 'CREATE') FROM pg_namespace n "
        " WHERE n.nspname = 'vistalou'), "
        "(SELECT string_agg(k.relname, ', ' ORDER BY k.relname) FROM pg_class k "
        " JOIN pg_namespace n ON n.oid = k.relnamespace WHERE n.nspname = 'vistalou' "
        " AND k.relkind IN ('r', 'p') AND (has_table_privilege(k.oid, 'DELETE') "
        " OR has_table_privilege(k.oid, 'TRUNCATE'))) "
        "FROM pg_roles r WHERE r.rolname = current_user");
    // A role that cannot be read is returned as a fault, because verifieRole takes an empty list
    // to mean that all is well.
    if (!r.ok() || r.lignes() != 1)
        return {QStringLiteral("ne peut pas être lu (%1)").arg(raison(c.souci(), roleDe(c)))};
    QStringList fautes;
    const auto faute = [&](bool mal, const char *texte) {
        if (mal)
            fautes << QString::fromUtf8(texte);
    };
    // LOGIN and the membership are required, so these two tests are negated; the other attributes
    // are faults when present.
    faute(!r.booleen(0, 0), "n'a pas LOGIN");
    faute(r.booleen(0, 1), "est superutilisateur");
    faute(r.booleen(0, 2), "a CREATEROLE");
    faute(r.booleen(0, 3), "a BYPASSRLS");
    faute(r.booleen(0, 4), "a CREATEDB");
    faute(r.booleen(0, 5), "a REPLICATION");
    faute(!r.booleen(0, 6), "n'est pas membre de vistalou_jeux");
    faute(r.booleen(0, 7), "possède le schéma vistalou (c'est le rôle de l'administrateur)");
    faute(r.booleen(0, 8), "peut créer des objets dans le schéma vistalou");
    // string_agg over no rows is null, so null means there is no table this role can delete from
    // or truncate. Otherwise it holds the names, for instance "classes, eleves".
    if (!r.nul(0, 9))
        fautes << QStringLiteral("peut effacer dans %1").arg(r.texte(0, 9));
    return fautes;
}

void verifieRole(Bilan &bilan, pg::Connexion &c)
{
    const QStringList fautes = fautesDuRole(c);
    const QString role = cite(roleDe(c));
    // The faults are worded as verbs whose subject is the role, so they can be joined by commas
    // after its name in one sentence.
    if (fautes.isEmpty())
        bilan.note(true, QStringLiteral("Rôle : %1 est comme il faut (LOGIN, membre de "
                                        "vistalou_jeux, ni superutilisateur ni propriétaire du "
                                        "schéma, sans droit d'effacer).").arg(role));
    else
        bilan.note(false, QStringLiteral("Rôle : %1 %2 ; le rôle d'une classe est fait par "
                                         "vistalou --ecole-classe-ajoute.")
                              .arg(role, fautes.join(QStringLiteral(", "))));
}

// Judges the connection already open, not the one the settings ask for: some values of sslmode let
// libpq fall back to a connection without TLS.
void verifieTls(Bilan &bilan, pg::Connexion &c)
{
    const pg::Lien l = pg::lienDe(c);
    const QString mode = QStringLiteral("sslmode=") + l.sslmode;
    if (l.tls) {
        const QString &protocole = l.protocole;
        // Changes only the wording: an encrypted connection is marked right in either case, and
        // the line then says whether the mode checks the server's certificate.
        const bool verifie = l.sslmode == QLatin1String("verify-full")
            || l.sslmode == QLatin1String("verify-ca");
        bilan.note(true, QStringLiteral("Connexion : chiffrée par TLS (%1), %2%3.")
                             .arg(protocole, mode,
                                  verifie ? QStringLiteral(", certificat du serveur vérifié")
                                          : QStringLiteral(" : le certificat du serveur n'est "
                                                           "pas vérifié (sslmode=verify-full "
                                                           "et sslrootcert le vérifieraient)")));
        return;
    }
    const QString &adresse = l.adresse;
    // Without TLS, what matters is whether the data leave the machine. A socket or a loopback
    // address keeps them on it and is marked right; any other address is marked wrong.
    if (l.hote.startsWith(u'/'))
        bilan.note(true, QStringLiteral("Connexion : par le socket local, sans TLS (inutile sur "
                                        "la même machine), %1.").arg(mode));
    else if (adresse.startsWith(QLatin1String("127.")) || adresse == QLatin1String("::1"))
        bilan.note(true, QStringLiteral("Connexion : sur cette machine même (%1), sans TLS, %2.")
                             .arg(adresse, mode));
    else
        bilan.note(false, QStringLiteral("Connexion : non chiffrée (%1) : les données des élèves "
                                         "passent en clair sur le réseau ; mettez "
                                         "sslmode=verify-full et sslrootcert dans le service.")
                              .arg(mode));
}

} // namespace

// Runs the checks in the order in which they depend on each other: no server without settings, and
// nothing more without a server. The class is looked up only in a schema of this game's version,
// whose tables the query knows. The role and the encryption are checked even when the schema is
// wrong, so that one run shows as many troubles as possible.
int EnLigneEcole::verifie(const OptionsLancement &)
{
    Bilan bilan;
    const std::optional<ConfigEcole> config = verifieConfig(bilan);
    pg::Connexion c;
    if (!config || !verifieServeur(bilan, c, *config))
        return 1;
    if (verifieSchema(bilan, c))
        verifieClasse(bilan, c, config->classe);
    verifieRole(bilan, c);
    verifieTls(bilan, c);
    return bilan.bon ? 0 : 1;
}
