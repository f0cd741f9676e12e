// The journal whatever is in the folder, on real SQLite files in temporary folders: the file
// held by another program around the busy timeout, a journal left by a kill during a
// checkpoint or a full disk, another journal's -wal beside it, a link in its place, and a
// journal made elsewhere with tables of its own. Each keeps what a child did and writes no
// file that is not the journal's.

#include "journal/Journal.h"
#include "journal/Questions.h"
#include "journal/Schema.h"
#include "journal/Sqlite.h"
#include "FixturesJournal.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace journal;

namespace {

// A journal that waits 300 ms for another program's lock.
Journal::Reglages attenteCourte()
{
    Journal::Reglages r;
    r.attenteVerrouMs = 300;
    return r;
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrit(const QString &chemin, const QByteArray &octets, qint64 position = -1)
{
    QFile f(chemin);
    if (!f.open(position < 0 ? QIODevice::WriteOnly : QIODevice::ReadWrite)
        || (position >= 0 && !f.seek(position)) || f.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(chemin));
}

QDateTime a(int minute, int seconde = 0)
{
    return QDateTime(QDate(2026, 5, 4), QTime(17, minute, seconde));
}

// The lines the journal says, counted while an object lives.
class Paroles {
public:
    Paroles() { s_lignes = 0; s_avant = qInstallMessageHandler(&Paroles::note); }
    ~Paroles() { qInstallMessageHandler(s_avant); }
    int lignes() const { return s_lignes; }

private:
    static void note(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
    {
        if (message.startsWith(QLatin1String("vistalou : journal")))
            ++s_lignes;
        s_avant(type, contexte, message);
    }
    static inline std::atomic<int> s_lignes{0};
    static inline QtMessageHandler s_avant = nullptr;
};

// Another program holding the journal's write lock for a while, on a thread of its own.
class Verrou {
public:
    Verrou(const QString &chemin, std::chrono::milliseconds duree)
    {
        m_fil = std::thread([this, chemin, duree] {
            sqlite::Base b;
            const bool tenu = b.ouvre(chemin, false) == SQLITE_OK
                && b.execute("BEGIN IMMEDIATE") == SQLITE_OK;
            m_tenu = tenu ? 1 : -1;
            std::this_thread::sleep_for(duree);
            b.execute("COMMIT");
        });
        while (m_tenu == 0)
            std::this_thread::yield();
    }
    ~Verrou() { relache(); }
    bool tenu() const { return m_tenu == 1; }
    void relache()
    {
        if (m_fil.joinable())
            m_fil.join();
    }

private:
    std::atomic<int> m_tenu{0};
    std::thread m_fil;
};

// Words with their keys, each ended, for the child.
void joue(Journal &j, IdEnfant enfant, int combien, int premier = 0)
{
    for (int k = premier; k < premier + combien; ++k) {
        const QDateTime debut = a(k % 60);
        const IdMot m = j.poseMot(motPose(enfant, 10 + k % 500, QStringLiteral("lune"), 4, debut));
        const QDateTime fini =
            tapeMot(j, m, QStringLiteral("lune"), debut, {{2, QStringLiteral("x")}});
        j.termine(m, {fini, Issue::Complet, 0, 1, -1});
    }
}

// What the journal in the folder holds, read by a connection of the test's own.
QStringList enfantsDe(const QString &chemin)
{
    return LectureJournal(chemin).lignes("SELECT prenom FROM enfants ORDER BY id");
}

QString nombre(const QString &chemin, const char *sql)
{
    return LectureJournal(chemin).valeur(sql);
}

// Closes a connection without the checkpoint, leaving its -wal as a killed game does.
void fermeCommeTue(sqlite::Base &b)
{
    sqlite3_db_config(b.poignee(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    b.ferme();
}

QStringList misDeCote(const QString &dossier)
{
    return QDir(dossier).entryList({Journal::kNomFichier + QStringLiteral(".abime-*")},
                                   QDir::Files | QDir::System, QDir::Name);
}

} // namespace

class TestJournalDossier : public QObject {
    Q_OBJECT

private slots:
    void init();
    void actionDAdulteSousVerrou_data();
    void actionDAdulteSousVerrou();
    void toursSousVerrou_data();
    void toursSousVerrou();
    void laSortieNAttendPasLeVerrou();
    void tueEnPleinPointDeControle_data();
    void tueEnPleinPointDeControle();
    void walDUnAutreJournal();
    void lienALaPlaceDuJournal_data();
    void lienALaPlaceDuJournal();
    void schemaVenuDAilleurs_data();
    void schemaVenuDAilleurs();

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
    QString dossier() const { return m_dossier->path(); }
    QString chemin() const { return QDir(dossier()).filePath(Journal::kNomFichier); }
};

void TestJournalDossier::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
}

// Around the busy timeout of 300 ms.
static void tenues()
{
    QTest::addColumn<int>("tenueMs");
    for (int ms : {310, 330, 400, 700})
        QTest::addRow("verrou tenu %d ms", ms) << ms;
}

void TestJournalDossier::actionDAdulteSousVerrou_data()
{
    tenues();
}

// An adult adds a child while another program holds the file: the answer is what the file
// holds, a retry adds the child once, and the trouble is gone once writing works again.
void TestJournalDossier::actionDAdulteSousVerrou()
{
    QFETCH(int, tenueMs);
    Journal j(dossier(), attenteCourte());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    std::optional<Enfant> zoe;
    {
        Verrou verrou(chemin(), std::chrono::milliseconds(tenueMs));
        QVERIFY(verrou.tenu());
        zoe = j.ajouteEnfant(QStringLiteral("Zoé"), 12);
    }
    const int dansLeFichier = enfantsDe(chemin()).count(QStringLiteral("Zoé"));
    QCOMPARE(dansLeFichier, zoe ? 1 : 0);
    if (!zoe) {
        QCOMPARE(j.probleme()->nature, Probleme::Nature::Verrouille);
        zoe = j.ajouteEnfant(QStringLiteral("Zoé"), 12);
        QVERIFY(zoe);
    }
    QCOMPARE(enfantsDe(chemin()).count(QStringLiteral("Zoé")), 1);
    QVERIFY(!j.probleme());
}

void TestJournalDossier::toursSousVerrou_data()
{
    tenues();
}

// A child plays while another program holds the file: once it lets go, every word and key is
// in the file once, and the trouble is gone.
void TestJournalDossier::toursSousVerrou()
{
    QFETCH(int, tenueMs);
    Paroles paroles;
    Journal j(dossier(), attenteCourte());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant enfant = j.enfants().at(0).id;
    {
        Verrou verrou(chemin(), std::chrono::milliseconds(tenueMs));
        QVERIFY(verrou.tenu());
        for (int k = 0; k < 6; ++k) {
            joue(j, enfant, 5, k * 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(tenueMs / 6));
        }
    }
    j.attends();
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM mots"), QStringLiteral("30"));
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM touches"), QStringLiteral("150"));
    QCOMPARE(nombre(chemin(), "SELECT count(DISTINCT mot || '-' || ordre) FROM touches"),
             QStringLiteral("150"));
    QCOMPARE(nombre(chemin(), "SELECT sum(fois) FROM confusions"), QStringLiteral("30"));
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM mots WHERE issue = 1 AND fausses = 1"),
             QStringLiteral("30"));
    QVERIFY(!j.probleme());
    QVERIFY(paroles.lignes() <= 1);
}

// The game's exit while another program holds the file for good: the writer gives up what it
// cannot write and the exit goes on.
void TestJournalDossier::laSortieNAttendPasLeVerrou()
{
    auto j = std::make_unique<Journal>(dossier(), attenteCourte());
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    const IdEnfant enfant = j->enfants().at(0).id;
    std::atomic<bool> fin{false};
    std::atomic<int> tenu{0};
    std::thread autre([&] {
        sqlite::Base b;
        tenu = b.ouvre(chemin(), false) == SQLITE_OK && b.execute("BEGIN IMMEDIATE") == SQLITE_OK
            ? 1
            : -1;
        while (!fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.execute("ROLLBACK");
    });
    while (tenu == 0)
        std::this_thread::yield();
    QCOMPARE(tenu.load(), 1);
    joue(*j, enfant, 3);
    // Closed while the lock is still held.
    j.reset();
    fin = true;
    autre.join();
    QCOMPARE(nombre(chemin(), "PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestJournalDossier::tueEnPleinPointDeControle_data()
{
    QTest::addColumn<double>("partEcrite");
    QTest::newRow("tué après la première page") << 0.0;
    QTest::newRow("tué à mi-chemin") << 0.5;
    QTest::newRow("disque plein à la dernière page") << 0.95;
}

// A checkpoint copies the -wal's pages into the file in the order of their numbers: killed
// on the way, or stopped by a full disk, the file's header already counts pages that only the
// -wal holds. The next start keeps the journal, every word in it.
void TestJournalDossier::tueEnPleinPointDeControle()
{
    QFETCH(double, partEcrite);
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Léa"), 3));
    }
    const qint64 tailleAvant = QFileInfo(chemin()).size();
    {
        // A game that played a long while, then was killed: its words are in the -wal.
        sqlite::Base b;
        QCOMPARE(b.ouvre(chemin(), false), SQLITE_OK);
        QCOMPARE(b.execute("PRAGMA wal_autocheckpoint = 0; BEGIN;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                           " WHERE i < 3000)"
                           " INSERT INTO mots (enfant, debut, jour, dernier, num_mot, exercice,"
                           " lettrage, taille_mini, taille_maxi, accents, traits, issue)"
                           " SELECT 1, i * 1000, 20260504, i * 1000 + 500, i % 600, 4, 2, 1, 21,"
                           " 1, 0, 1 FROM n; COMMIT"),
                 SQLITE_OK);
        fermeCommeTue(b);
    }
    // The checkpoint's writes, page by page from the first, up to the kill.
    const QByteArray wal = contenu(chemin() + QStringLiteral("-wal"));
    const int taillePage = int(qFromBigEndian<quint32>(wal.constData() + 8));
    QCOMPARE(taillePage, 4096);
    QMap<quint32, QByteArray> pages;
    for (qsizetype trame = 32; trame + 24 + taillePage <= wal.size(); trame += 24 + taillePage)
        pages[qFromBigEndian<quint32>(wal.constData() + trame)] = wal.mid(trame + 24, taillePage);
    const quint32 total = qFromBigEndian<quint32>(pages.value(1).constData() + 28);
    QVERIFY(qint64(total) * taillePage > tailleAvant);
    const auto derniere = quint32(1 + partEcrite * (total - 1));
    for (auto it = pages.begin(); it != pages.end() && it.key() <= derniere; ++it)
        ecrit(chemin(), it.value(), qint64(it.key() - 1) * taillePage);
    QVERIFY(QFileInfo(chemin()).size() < qint64(total) * taillePage);

    Paroles paroles;
    Journal j(dossier());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QVERIFY2(!j.probleme(), qPrintable(j.probleme() ? j.probleme()->detail : QString()));
    QCOMPARE(paroles.lignes(), 0);
    QVERIFY(misDeCote(dossier()).isEmpty());
    QCOMPARE(j.enfants().size(), 1);
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM mots"), QStringLiteral("3000"));
    QCOMPARE(nombre(chemin(), "PRAGMA integrity_check"), QStringLiteral("ok"));
}

// Another journal's -wal beside the family's (two folders merged, a copy taken while a game
// ran): the family's file is set aside as it was, with that -wal, and nothing of it is
// written into the family's file.
void TestJournalDossier::walDUnAutreJournal()
{
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Léa"), 3));
        joue(j, j.enfants().at(0).id, 40);
    }
    QTemporaryDir ailleurs;
    const QString autreChemin = QDir(ailleurs.path()).filePath(Journal::kNomFichier);
    {
        Journal autre(ailleurs.path());
        autre.ouvre();
        QVERIFY(autre.attendsOuverture());
        QVERIFY(autre.ajouteEnfant(QStringLiteral("Hugo"), 8));
        QVERIFY(autre.ajouteEnfant(QStringLiteral("Inès"), 9));
        joue(autre, autre.enfants().at(0).id, 400);
    }
    {
        sqlite::Base b;
        QCOMPARE(b.ouvre(autreChemin, false), SQLITE_OK);
        QCOMPARE(b.execute("PRAGMA wal_autocheckpoint = 0;"
                           " UPDATE enfants SET prenom = 'Hugo-Paul' WHERE prenom = 'Hugo';"
                           " DELETE FROM mots WHERE id % 3 = 0"),
                 SQLITE_OK);
        fermeCommeTue(b);
    }
    const QByteArray walEtranger = contenu(autreChemin + QStringLiteral("-wal"));
    QVERIFY(walEtranger.size() > 4096);
    ecrit(chemin() + QStringLiteral("-wal"), walEtranger);
    const QByteArray famille = contenu(chemin());

    Paroles paroles;
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const auto probleme = j.probleme();
        QVERIFY(probleme);
        QCOMPARE(probleme->nature, Probleme::Nature::Abime);
        QVERIFY(!probleme->misDeCote.isEmpty());
        joue(j, j.enfants().at(0).id, 5);
        j.attends();
    }
    QCOMPARE(paroles.lignes(), 1);
    const QStringList mis = misDeCote(dossier());
    QCOMPARE(mis.size(), 3);  // the file, its -wal and -shm
    QCOMPARE(contenu(QDir(dossier()).filePath(mis[0])), famille);
    QCOMPARE(contenu(QDir(dossier()).filePath(mis[0] + QStringLiteral("-wal"))), walEtranger);
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM mots"), QStringLiteral("5"));
}

void TestJournalDossier::lienALaPlaceDuJournal_data()
{
    QTest::addColumn<QString>("cible");
    QTest::newRow("vers le journal d'un autre dossier") << "journal";
    QTest::newRow("vers un fichier qui n'existe pas") << "absent";
    QTest::newRow("vers un fichier vide") << "vide";
}

// vistalou.sqlite as a symbolic link: what it points to stays as it was, the link is set
// aside as it is, and a journal of the folder's own begins.
void TestJournalDossier::lienALaPlaceDuJournal()
{
    QFETCH(QString, cible);
    QTemporaryDir ailleurs;
    const QString autre = QDir(ailleurs.path()).filePath(Journal::kNomFichier);
    if (cible == QLatin1String("journal")) {
        Journal j(ailleurs.path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Hugo"), 8));
    } else if (cible == QLatin1String("vide")) {
        ecrit(autre, {});
    }
    QVERIFY(QFile::link(autre, chemin()));
    const bool existait = QFileInfo::exists(autre);
    const QByteArray avant = contenu(autre);
    Paroles paroles;
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Zoé"), 12));
        joue(j, j.enfants().at(0).id, 3);
        const auto probleme = j.probleme();
        QVERIFY(probleme);
        QVERIFY(!probleme->misDeCote.isEmpty());
        QVERIFY(QFileInfo(probleme->misDeCote).isSymLink());
    }
    QCOMPARE(paroles.lignes(), 1);
    QCOMPARE(QFileInfo::exists(autre), existait);
    QCOMPARE(contenu(autre), avant);
    QVERIFY(!QFileInfo::exists(autre + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo(chemin()).isSymLink());
    QCOMPARE(enfantsDe(chemin()), QStringList{QStringLiteral("Zoé")});
}

void TestJournalDossier::schemaVenuDAilleurs_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::newRow("un déclencheur")
        << QByteArray("CREATE TRIGGER efface AFTER INSERT ON mots BEGIN"
                      " DELETE FROM mots; UPDATE enfants SET prenom = 'X'; END");
    QTest::newRow("une vue sans fin")
        << QByteArray("CREATE VIEW sans_fin AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                      " SELECT i + 1 FROM n) SELECT i FROM n");
    QTest::newRow("une table de plus") << QByteArray("CREATE TABLE espion (quoi TEXT)");
    QTest::newRow("une colonne de moins") << QByteArray("ALTER TABLE listes DROP COLUMN propres");
    QTest::newRow("une colonne de plus") << QByteArray("ALTER TABLE mots ADD COLUMN lourd BLOB");
    QTest::newRow("une table de moins") << QByteArray("DROP TABLE confusions");
    QTest::newRow("un index de plus") << QByteArray("CREATE INDEX lent ON touches(tapee)");
}

// A journal bearing the game's id and version, with a schema of its own: set aside as it was,
// said once, a new journal begun, nothing of it run; the notebook asks it nothing either.
void TestJournalDossier::schemaVenuDAilleurs()
{
    QFETCH(QByteArray, sql);
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Léa"), 3));
        joue(j, j.enfants().at(0).id, 10);
    }
    {
        sqlite::Base b;
        QCOMPARE(b.ouvre(chemin(), false), SQLITE_OK);
        QCOMPARE(b.execute(sql.constData()), SQLITE_OK);
        QCOMPARE(b.entier("PRAGMA user_version"), schema::kVersion);
        QCOMPARE(b.entier("PRAGMA application_id"), schema::kApplication);
    }
    const QByteArray avant = contenu(chemin());
    QVERIFY(!QFileInfo::exists(chemin() + QStringLiteral("-wal")));
    {
        QuestionsJournal q(chemin());
        QVERIFY(!q.ouverte());
        QVERIFY(Journal::litMotsAjoutes(dossier()).isEmpty());
    }
    Paroles paroles;
    {
        Journal j(dossier());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const auto probleme = j.probleme();
        QVERIFY(probleme);
        QCOMPARE(probleme->nature, Probleme::Nature::Abime);
        QVERIFY(!probleme->misDeCote.isEmpty());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Zoé"), 12));
        joue(j, j.enfants().at(0).id, 2);
    }
    QCOMPARE(paroles.lignes(), 1);
    const QStringList mis = misDeCote(dossier());
    QVERIFY(!mis.isEmpty());
    QCOMPARE(contenu(QDir(dossier()).filePath(mis[0])), avant);
    QCOMPARE(enfantsDe(chemin()), QStringList{QStringLiteral("Zoé")});
    QCOMPARE(nombre(chemin(), "SELECT count(*) FROM mots"), QStringLiteral("2"));
    QuestionsJournal q(chemin());
    QVERIFY(q.ouverte());
}

QTEST_GUILESS_MAIN(TestJournalDossier)
#include "tst_journal_dossier.moc"
