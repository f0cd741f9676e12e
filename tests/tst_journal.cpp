// The journal on real SQLite files in temporary folders, without the game: the children, the
// records of a word, the schema's upgrade, and the notebook's questions.

#include "journal/Journal.h"
#include "journal/Questions.h"
#include "journal/Schema.h"
#include "journal/Sqlite.h"
#include "FixturesJournal.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace journal;

namespace {

// Every date built here falls in March 2026, in local time, so a(2, 9, 30) is the day the journal
// stores as 20260302. Minutes and seconds must stay below 60, or QTime is invalid; longer spans go
// through addSecs.
QDateTime a(int jour, int heure, int minute, int seconde = 0)
{
    return QDateTime(QDate(2026, 3, jour), QTime(heure, minute, seconde));
}

QByteArray contenuDe(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A serie of -1 stands for a word played outside the challenge: in questions() the three words
// given 0, 2 and 5 are the ones that defi counts as evaluated.
FinMot fin(const QDateTime &quand, Issue issue, int aides = 0, int erreurs = 0, int serie = -1)
{
    return {quand, issue, aides, erreurs, serie};
}

} // namespace

// QtTest runs each private slot as a test, except init(), which it calls before each of them. The
// tests therefore share nothing but m_dossier, and that is new every time. Most of them write
// through a Journal, then read the same file through a second connection, either with plain SQL
// (LectureJournal) or with the notebook's questions (QuestionsJournal).
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unJournalNeufAUnEnfantSansNom();
    void enfants();
    void retraitDeLEnfantDuFichier();
    void partiesDesAutresEnfants();
    void unMotEtSesTouches();
    void unMotSansFinSeLitCoupe();
    void miseAJourDepuisLaVersionUn();
    void abimeEnCoursDeRoute();
    void questions();
    void questionsSurUnJournalAbsentOuVide();
    void lectureSansAttendreLEcrivain();

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
    // Journal is given the folder and adds the file's name itself, while the readers want the
    // whole path. Both must use kNomFichier to meet on the same file.
    QString chemin() const { return QDir(m_dossier->path()).filePath(Journal::kNomFichier); }
};

void TestJournal::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder and the
    // journal in it. A Journal must therefore not outlive its test.
    m_dossier = std::make_unique<QTemporaryDir>();
}

void TestJournal::unJournalNeufAUnEnfantSansNom()
{
    {
        Journal j(m_dossier->path());
        // The spy is connected before ouvre() so that no signal is missed. wait() runs the event
        // loop and only counts an emission that happens while it waits, so pret has to come after
        // ouvre() has returned.
        QSignalSpy pret(&j, &Journal::pret);
        j.ouvre();
        QVERIFY(pret.wait());
        QVERIFY(j.disponible());
        QVERIFY(!j.probleme());
        const QList<Enfant> enfants = j.enfants();
        // A new journal already holds one child with an empty name, who owns the game kept in the
        // file. The other tests rely on it when they take enfants().at(0) without adding anyone.
        QCOMPARE(enfants.size(), 1);
        QCOMPARE(enfants[0].prenom, QString());
        QVERIFY(enfants[0].partieDansFichier);
    }
    LectureJournal l(chemin());
    QCOMPARE(l.valeur("PRAGMA user_version"), QString::number(schema::kVersion));
    QCOMPARE(l.valeur("PRAGMA journal_mode"), QStringLiteral("wal"));
    QCOMPARE(l.valeur("PRAGMA integrity_check"), QStringLiteral("ok"));
    // A second opening adds nobody.
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.enfants().size(), 1);
}

void TestJournal::enfants()
{
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant premier = j.enfants().at(0).id;
    // The child who played before anyone was named is the first one named.
    const auto lea = j.ajouteEnfant(QStringLiteral("Léa"), 12);
    QVERIFY(lea);
    QCOMPARE(lea->id, premier);
    QVERIFY(lea->partieDansFichier);
    const auto tom = j.ajouteEnfant(QStringLiteral("Tom"), 40);
    const auto zoe = j.ajouteEnfant(QStringLiteral("Zoé"), 607);
    QVERIFY(tom && zoe);
    QVERIFY(!tom->partieDansFichier);
    QCOMPARE(tom->ordre, 1);
    QCOMPARE(zoe->ordre, 2);

    QVERIFY(j.renommeEnfant(tom->id, QStringLiteral("Thomas")));
    QVERIFY(j.changeImageEnfant(zoe->id, 3));
    QVERIFY(!j.renommeEnfant(999, QStringLiteral("Personne")));
    // A first name longer than the journal reads back is not written; 30 characters are, even
    // beyond the BMP.
    const QString trente = QString(29, u'a') + QString::fromUcs4(U"\U0001D11E", 1);
    QVERIFY(!j.ajouteEnfant(trente + u'a', 1));
    QVERIFY(!j.renommeEnfant(tom->id, trente + u'a'));
    QVERIFY(j.renommeEnfant(tom->id, trente));
    QCOMPARE(j.enfants().value(1).prenom, trente);
    QVERIFY(j.renommeEnfant(tom->id, QStringLiteral("Thomas")));
    QVERIFY(j.ordonneEnfants({zoe->id, lea->id, tom->id}));
    // A list that forgets a child, or names one twice, changes nothing.
    QVERIFY(!j.ordonneEnfants({zoe->id, lea->id}));
    QVERIFY(!j.ordonneEnfants({zoe->id, zoe->id, tom->id}));
    QList<Enfant> attendus{{zoe->id, QStringLiteral("Zoé"), 3, 0, false},
                           {lea->id, QStringLiteral("Léa"), 12, 1, true},
                           {tom->id, QStringLiteral("Thomas"), 40, 2, false}};
    QCOMPARE(j.enfants(), attendus);
    // As a notebook would read them.
    QuestionsJournal q(chemin());
    QCOMPARE(q.enfants(), attendus);
}

void TestJournal::retraitDeLEnfantDuFichier()
{
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const auto lea = j.ajouteEnfant(QStringLiteral("Léa"), 12);
    const auto tom = j.ajouteEnfant(QStringLiteral("Tom"), 40);
    const auto zoe = j.ajouteEnfant(QStringLiteral("Zoé"), 41);
    const QByteArray partieTom(40, '1');
    j.sauvePartie(tom->id, partieTom);
    // Their words go with them.
    const IdMot m = j.poseMot(motPose(lea->id, 100, QStringLiteral("canard"), 4, a(1, 10, 0)));
    tapeMot(j, m, QStringLiteral("canard"), a(1, 10, 0), {{3, QStringLiteral("m")}});
    j.termine(m, fin(a(1, 10, 1), Issue::Complet));

    QList<QByteArray> ecrites;
    bool ecriturePossible = true;
    const auto ecrit = [&](const QByteArray &partie) {
        ecrites << partie;
        return ecriturePossible;
    };
    const Journal::Retrait autre = j.retireEnfant(zoe->id, ecrit);
    QVERIFY(autre.fait);
    QVERIFY(!autre.prendLeFichier);
    QVERIFY(ecrites.isEmpty());
    // The file cannot take Tom's game (read-only, a full disk): Léa stays, Tom keeps his.
    ecriturePossible = false;
    const Journal::Retrait refuse = j.retireEnfant(lea->id, ecrit);
    QVERIFY(!refuse.fait && refuse.fichierNonEcrit);
    QCOMPARE(ecrites, QList<QByteArray>{partieTom});
    QCOMPARE(j.enfants().size(), 2);
    QCOMPARE(j.partie(tom->id), std::optional<QByteArray>(partieTom));
    // Once the file has it, Léa goes and Tom's game leaves the journal for the file.
    ecriturePossible = true;
    const Journal::Retrait retrait = j.retireEnfant(lea->id, ecrit);
    QVERIFY(retrait.fait && !retrait.fichierNonEcrit);
    QCOMPARE(retrait.prendLeFichier, std::optional<IdEnfant>(tom->id));
    QCOMPARE(retrait.partiePourFichier, partieTom);
    QCOMPARE(ecrites, (QList<QByteArray>{partieTom, partieTom}));
    QVERIFY(!j.retireEnfant(lea->id, ecrit).fait);
    const QList<Enfant> restent = j.enfants();
    QCOMPARE(restent.size(), 1);
    QVERIFY(restent[0].partieDansFichier);
    QVERIFY(!j.partie(tom->id));
    j.attends();
    LectureJournal l(chemin());
    QCOMPARE(l.valeur("SELECT count(*) FROM mots"), QStringLiteral("0"));
    QCOMPARE(l.valeur("SELECT count(*) FROM touches"), QStringLiteral("0"));
    QCOMPARE(l.valeur("SELECT count(*) FROM confusions"), QStringLiteral("0"));
}

void TestJournal::partiesDesAutresEnfants()
{
    const QByteArray partie("2301211100000000000000000000000000000000");
    // Declared outside the block because the id must outlive the first Journal. The game is then
    // read by a second one, which proves that it came from the disk and not from memory.
    IdEnfant tom = 0;
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const auto lea = j.ajouteEnfant(QStringLiteral("Léa"), 12);
        tom = j.ajouteEnfant(QStringLiteral("Tom"), 40)->id;
        QVERIFY(!j.partie(tom));
        j.sauvePartie(tom, partie);
        // The file's child has no game in the journal, whatever is asked.
        j.sauvePartie(lea->id, partie);
        QVERIFY(!j.partie(lea->id));
    }
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.partie(tom), std::optional<QByteArray>(partie));
}

// Every field of a word and its keys, as the notebook reads them back.
void TestJournal::unMotEtSesTouches()
{
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const IdEnfant e = j.enfants().at(0).id;
        MotPose m = motPose(e, 201, QStringLiteral("école"), 5, a(2, 9, 30));
        // The only field changed after motPose, so the lettering, sizes, accents and traits
        // expected in the row below are the ones motPose fills in.
        m.repris = true;
        const IdMot id = j.poseMot(m);
        QVERIFY(id != 0);
        // The fields are the time, the key typed, the letter expected and whether it was right. An
        // e typed for é is wrong: the accent counts.
        j.tape(id, {a(2, 9, 30, 2), U'e', U'é', false});
        j.tape(id, {a(2, 9, 30, 3), U'é', U'é', true});
        j.aide(id, a(2, 9, 30, 4));
        // The word is complete at 9 seconds but ends at 10. The two times are kept apart and give
        // the last two columns of the row, 10 and 9.
        j.complete(id, a(2, 9, 30, 9));
        j.termine(id, fin(a(2, 9, 30, 10), Issue::AvecErreurs, 1, 1, 0));
    }
    LectureJournal l(chemin());
    // Read with the columns: aides, erreurs and fausses are each 1, the first two as given to
    // termine() and the last from the one wrong key. The 4 is Issue::AvecErreurs as stored, so
    // renumbering that enum would change the meaning of existing journals. The day is a yyyymmdd
    // integer, and times are in milliseconds, hence the divisions.
    QCOMPARE(l.lignes("SELECT num_mot, exercice, lettrage, taille_mini, taille_maxi, accents,"
                      " traits, repris, aides, erreurs, fausses, issue, serie, jour,"
                      " (fin - debut) / 1000, (complet - debut) / 1000 FROM mots"),
             QStringList{QStringLiteral("201|5|2|1|21|1|0|1|1|1|1|4|0|20260302|10|9")});
    // Letters are stored as code points, e as 101 and é as 233, which gives 0|101|233|0|201 and
    // 1|233|233|1|201. Each key also carries its word's number, and ordre starts at 0.
    QCOMPARE(l.lignes("SELECT ordre, tapee, attendue, juste, num_mot FROM touches ORDER BY ordre"),
             (QStringList{QStringLiteral("0|%1|%2|0|201").arg(int(U'e')).arg(int(U'é')),
                          QStringLiteral("1|%1|%1|1|201").arg(int(U'é'))}));
    // The name is kept in noms, with its accented capitals beside it as the image.
    QCOMPARE(l.valeur("SELECT nom || '/' || image FROM noms"), QStringLiteral("école/ÉCOLE"));
}

// A word the game never ended (killed): it stays, counted as played but not finished, with
// its keys and its time up to the last key.
void TestJournal::unMotSansFinSeLitCoupe()
{
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const IdEnfant e = j.enfants().at(0).id;
        const IdMot id = j.poseMot(motPose(e, 100, QStringLiteral("canard"), 4, a(3, 10, 0)));
        j.tape(id, {a(3, 10, 0, 20), U'c', U'c', true});
        j.tape(id, {a(3, 10, 0, 40), U'x', U'a', false});
        j.attends();
        // No end: the destructor only writes what was asked.
    }
    QuestionsJournal q(chemin());
    const IdEnfant e = q.enfants().at(0).id;
    const QList<JourJoue> jours = q.jours(e, {QDate(2026, 3, 1), QDate(2026, 3, 31)});
    QCOMPARE(jours.size(), 1);
    QCOMPARE(jours[0].motsJoues, 1);
    QCOMPARE(jours[0].motsFinis, 0);
    // With no end to go by, the time runs from the start, 10:00:00, to the last key, 10:00:40.
    QCOMPARE(jours[0].secondes, 40);
    // A Confusion puts the expected letter first and the typed one second, the reverse of the
    // order given to tape(). An empty period sets no bounds.
    QCOMPARE(q.lettresConfondues(e, {}), (QList<Confusion>{{U'a', U'x', 1}}));
}

// A journal of the first version, as the first game to keep one wrote it: upgraded in place,
// its rows kept, and the questions answer on it.
void TestJournal::miseAJourDepuisLaVersionUn()
{
    {
        // The block closes this connection before the Journal opens the file and upgrades it.
        sqlite::Base b;
        QCOMPARE(b.ouvre(chemin(), false), SQLITE_OK);
        const QDateTime debut(QDate(2025, 6, 1), QTime(17, 0));
        // These tables must stay as they are when the schema changes, since they stand for files
        // already on disk. Here mots has neither jour nor dernier, touches has neither enfant,
        // jour nor num_mot, and there is no noms or confusions table: the upgrade has to supply
        // them from the rows below.
        const QByteArray sql = QByteArray(R"sql(
            PRAGMA journal_mode = WAL;
            CREATE TABLE enfants (id INTEGER PRIMARY KEY, prenom TEXT NOT NULL,
                image INTEGER NOT NULL, ordre INTEGER NOT NULL, partie BLOB,
                fichier INTEGER NOT NULL DEFAULT 0, cree INTEGER NOT NULL);
            CREATE TABLE mots (id INTEGER PRIMARY KEY,
                enfant INTEGER NOT NULL REFERENCES enfants(id) ON DELETE CASCADE,
                debut INTEGER NOT NULL, fin INTEGER, num_mot INTEGER NOT NULL,
                exercice INTEGER NOT NULL, lettrage INTEGER NOT NULL,
                taille_mini INTEGER NOT NULL, taille_maxi INTEGER NOT NULL,
                accents INTEGER NOT NULL, traits INTEGER NOT NULL,
                repris INTEGER NOT NULL DEFAULT 0, aides INTEGER NOT NULL DEFAULT 0,
                erreurs INTEGER NOT NULL DEFAULT 0, fausses INTEGER NOT NULL DEFAULT 0,
                complet INTEGER, issue INTEGER, serie INTEGER);
            CREATE TABLE touches (mot INTEGER NOT NULL REFERENCES mots(id) ON DELETE CASCADE,
                ordre INTEGER NOT NULL, temps INTEGER NOT NULL, tapee INTEGER NOT NULL,
                attendue INTEGER NOT NULL, juste INTEGER NOT NULL,
                PRIMARY KEY (mot, ordre)) WITHOUT ROWID;
            INSERT INTO enfants VALUES (1, 'Léa', 12, 0, NULL, 1, 0),
                                       (2, 'Tom', 40, 1, x'31323334', 0, 0);
            INSERT INTO mots (id, enfant, debut, fin, num_mot, exercice, lettrage, taille_mini,
                taille_maxi, accents, traits, fausses, complet, issue)
                VALUES (1, 2, :debut, NULL, 30, 4, 1, 1, 21, 1, 1, 1, NULL, NULL);
            INSERT INTO touches VALUES (1, 0, :debut + 5000, 100, 98, 0),
                                       (1, 1, :debut + 7000, 98, 98, 1);
            PRAGMA application_id = 1450406988;
            PRAGMA user_version = 1;
        )sql")
                                 .replace(":debut", QByteArray::number(debut.toMSecsSinceEpoch()));
        // The script holds many statements and no bound values, so :debut was replaced in its text
        // beforehand. It is in milliseconds, so the two keys fall 5 and 7 seconds after the start.
        QCOMPARE(b.execute(sql.constData()), SQLITE_OK);
    }
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QVERIFY(!j.probleme());
    QCOMPARE(j.enfants().size(), 2);
    QCOMPARE(j.partie(2), std::optional<QByteArray>("1234"));
    {
        LectureJournal l(chemin());
        QCOMPARE(l.valeur("PRAGMA user_version"), QString::number(schema::kVersion));
        QCOMPARE(l.valeur("PRAGMA integrity_check"), QStringLiteral("ok"));
        // Both columns are worked out from the old rows: the day from debut, and dernier from the
        // last key, 7000 ms after the start, as this word has no end.
        QCOMPARE(l.valeur("SELECT jour || '|' || (dernier - debut) FROM mots"),
                 QStringLiteral("20250601|7000"));
        // Child, day and word number are copied from the word onto each of its two keys.
        QCOMPARE(l.lignes("SELECT enfant, jour, num_mot FROM touches"),
                 (QStringList{QStringLiteral("2|20250601|30"), QStringLiteral("2|20250601|30")}));
    }
    QuestionsJournal q(chemin());
    // The old keys were 100 (d) typed for 98 (b), then 98 for 98. Only the first is a confusion,
    // and it must be counted although it was typed before the upgrade.
    QCOMPARE(q.lettresConfondues(2, {}), (QList<Confusion>{{U'b', U'd', 1}}));
    // The new game goes on writing into it.
    const IdMot m = j.poseMot(motPose(2, 31, QStringLiteral("bol"), 4, a(1, 8, 0)));
    j.termine(m, fin(a(1, 8, 1), Issue::Inacheve));
    j.attends();
    // The period is one day with both ends included, which leaves out the word of June 2025. The
    // reader was opened before the new word was written and still has to see it.
    QCOMPARE(q.jours(2, {QDate(2026, 3, 1), QDate(2026, 3, 1)}).size(), 1);
}

// A file damaged under a running game (a disk going bad): nothing more is written to it, the
// trouble is told, and once closed it is set aside as it was, with its -wal, nothing of which
// goes into it; the next start begins anew.
namespace {

// Two hundred words of the folder's first child, so that the file has many pages.
void deuxCentsMots(const QString &dossier)
{
    Journal j(dossier);
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant e = j.enfants().at(0).id;
    for (int k = 0; k < 200; ++k) {
        const IdMot m = j.poseMot(motPose(e, k + 1, QStringLiteral("mot"), 4, a(5, 9, 0)));
        tapeMot(j, m, QStringLiteral("mot"), a(5, 9, 0), {{1, QStringLiteral("x")}});
        j.termine(m, fin(a(5, 9, 1), Issue::Complet));
    }
}

} // namespace

void TestJournal::abimeEnCoursDeRoute()
{
    deuxCentsMots(m_dossier->path());
    if (QTest::currentTestFailed())
        return;
    QString misDeCote;
    QByteArray octets;
    QByteArray wal;
    {
        Journal j(m_dossier->path());
        QSignalSpy panne(&j, &Journal::enPanne);
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(!j.probleme());
        QFile fichier(chemin());
        QVERIFY(fichier.open(QIODevice::ReadWrite));
        octets = fichier.readAll();
        QVERIFY(octets.size() > 8 * 4096);
        // Every page but the first (the header and the schema) turns to noise.
        for (qsizetype i = 4096; i < octets.size(); ++i)
            octets[i] = char(0xa5 ^ (i * 7));
        QVERIFY(fichier.seek(0));
        QCOMPARE(fichier.write(octets), octets.size());
        fichier.close();
        {
            // Another program's write tells the game's connection that the file changed.
            sqlite::Base autre;
            QCOMPARE(autre.ouvre(chemin(), false), SQLITE_OK);
            QCOMPARE(autre.execute("PRAGMA user_version = 3"), SQLITE_OK);
        }
        for (int k = 0; k < 20; ++k) {
            const IdMot m = j.poseMot(motPose(1, 7, QStringLiteral("mot"), 4, a(6, 9, k)));
            tapeMot(j, m, QStringLiteral("mot"), a(6, 9, k));
            j.attends();
        }
        QVERIFY(!j.disponible());
        const auto probleme = j.probleme();
        QVERIFY(probleme);
        QCOMPARE(probleme->nature, Probleme::Nature::Abime);
        QTRY_COMPARE(panne.count(), 1);
        wal = contenuDe(chemin() + QStringLiteral("-wal"));
        QVERIFY(!wal.isEmpty());
    }
    const QStringList mis = QDir(m_dossier->path())
                                .entryList({Journal::kNomFichier + QStringLiteral(".abime-*")},
                                           QDir::Files);
    QCOMPARE(mis.size(), 3);  // with its -wal and -shm
    QCOMPARE(contenuDe(QDir(m_dossier->path()).filePath(mis[0])), octets);
    QCOMPARE(contenuDe(QDir(m_dossier->path()).filePath(mis[0] + QStringLiteral("-wal"))), wal);
    QVERIFY(!QFileInfo::exists(chemin()));
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QVERIFY(!j.probleme());
}

// A small journal with known answers for each question.
namespace {

// Léa's March (days 1 and 3) and one word of Tom's, as the notebook's questions read them.
void joueMars(Journal &j, IdEnfant lea, IdEnfant tom)
{
    const QString bebe = QStringLiteral("bébé");
    const QString dos = QStringLiteral("dos");

    // Day 1: "dos" clean three times in exercise 4 (mastered on day 1), "bébé" with a d for
    // the b and a hint; a discovery word that does not count for mastery.
    for (int k = 0; k < 3; ++k) {
        const QDateTime t = a(1, 10, k * 2);
        const IdMot m = j.poseMot(motPose(lea, 150, dos, 4, t));
        tapeMot(j, m, dos, t);
        j.termine(m, fin(t.addSecs(10), Issue::Complet));
    }
    {
        const QDateTime t = a(1, 10, 10);
        const IdMot m = j.poseMot(motPose(lea, 20, bebe, 4, t));
        tapeMot(j, m, bebe, t, {{0, QStringLiteral("d")}});
        j.aide(m, t.addSecs(20));
        j.termine(m, fin(t.addSecs(30), Issue::Complet, 1));
    }
    {
        const QDateTime t = a(1, 10, 12);
        const IdMot m = j.poseMot(motPose(lea, 300, QStringLiteral("ane"), 1, t));
        j.complete(m, t);
        j.termine(m, fin(t.addSecs(5), Issue::Complet));
    }
    // Day 3: the challenge, "bébé" twice more with d for b and p for b, a series of 2 then a
    // trophy (the fifth in a row, counted as 5), and a word left unfinished, another cut.
    {
        const QDateTime t = a(3, 18, 0);
        IdMot m = j.poseMot(motPose(lea, 20, bebe, 6, t));
        tapeMot(j, m, bebe, t, {{0, QStringLiteral("d")}, {2, QStringLiteral("p")}});
        j.termine(m, fin(t.addSecs(40), Issue::AvecErreurs, 0, 2, 0));
        m = j.poseMot(motPose(lea, 150, dos, 6, t.addSecs(60)));
        tapeMot(j, m, dos, t.addSecs(60));
        j.termine(m, fin(t.addSecs(70), Issue::Rosette, 0, 0, 2));
        m = j.poseMot(motPose(lea, 151, QStringLiteral("lit"), 6, t.addSecs(80)));
        tapeMot(j, m, QStringLiteral("lit"), t.addSecs(80));
        j.termine(m, fin(t.addSecs(90), Issue::Trophee, 0, 0, 5));
        m = j.poseMot(motPose(lea, 152, QStringLiteral("riz"), 4, t.addSecs(100)));
        j.termine(m, fin(t.addSecs(110), Issue::Inacheve));
        // Left on the screen for an hour: counts five minutes.
        m = j.poseMot(motPose(lea, 153, QStringLiteral("sac"), 4, t.addSecs(120)));
        j.tape(m, {t.addSecs(120 + 3600), U's', U's', true});
    }
    // Tom's words never mix with Léa's.
    {
        const IdMot m = j.poseMot(motPose(tom, 20, bebe, 4, a(3, 9, 0)));
        tapeMot(j, m, bebe, a(3, 9, 0), {{0, QStringLiteral("q")}});
        j.termine(m, fin(a(3, 9, 1), Issue::Complet));
    }
}

// The days, the letters confused and the hard words.
void verifieJoursEtDifficultes(QuestionsJournal &q, IdEnfant lea, IdEnfant tom,
                               const Periode &mars)
{
    const QString bebe = QStringLiteral("bébé");
    const QList<JourJoue> jours = q.jours(lea, mars);
    QCOMPARE(jours.size(), 2);
    QCOMPARE(jours[0].jour, QDate(2026, 3, 1));
    QCOMPARE(jours[0].motsJoues, 5);
    QCOMPARE(jours[0].motsFinis, 5);
    QCOMPARE(jours[0].secondes, 3 * 10 + 30 + 5);
    QCOMPARE(jours[1].jour, QDate(2026, 3, 3));
    QCOMPARE(jours[1].motsJoues, 5);
    QCOMPARE(jours[1].motsFinis, 3);
    QCOMPARE(jours[1].secondes, 40 + 10 + 10 + 10 + 5 * 60);
    QCOMPARE(q.jours(lea, {QDate(2026, 3, 2), QDate(2026, 3, 2)}).size(), 0);

    QCOMPARE(q.lettresConfondues(lea, mars),
             (QList<Confusion>{{U'b', U'd', 2}, {U'b', U'p', 1}}));
    QCOMPARE(q.lettresConfondues(lea, {QDate(2026, 3, 3), QDate(2026, 3, 3)}, 1),
             (QList<Confusion>{{U'b', U'd', 1}}));
    QCOMPARE(q.lettresConfondues(tom, mars), (QList<Confusion>{{U'b', U'q', 1}}));

    const QList<MotDifficile> difficiles = q.motsDifficiles(lea, mars);
    QCOMPARE(difficiles.size(), 1);
    QCOMPARE(difficiles[0].numMot, 20);
    QCOMPARE(difficiles[0].nom, bebe);
    QCOMPARE(difficiles[0].joues, 2);
    QCOMPARE(difficiles[0].rates, 2);
    QCOMPARE(difficiles[0].touchesFausses, 3);
    QCOMPARE(difficiles[0].aides, 1);
    QCOMPARE(difficiles[0].auLieuDe, (QList<Confusion>{{U'b', U'd', 2}, {U'b', U'p', 1}}));

}

// The words mastered, the exercises and the challenge.
void verifieMaitriseEtExercices(QuestionsJournal &q, IdEnfant lea, IdEnfant tom,
                                const Periode &mars)
{
    const QString dos = QStringLiteral("dos");
    // "dos": clean on days 1 (three times) and 3; mastered since day 1, new in March, not
    // new when the period starts on day 2. "lit" has one clean play only.
    const QList<MotMaitrise> maitrises = q.motsMaitrises(lea, mars);
    QCOMPARE(maitrises.size(), 1);
    QCOMPARE(maitrises[0].numMot, 150);
    QCOMPARE(maitrises[0].nom, dos);
    QCOMPARE(maitrises[0].depuis, QDate(2026, 3, 1));
    QVERIFY(maitrises[0].nouveau);
    const QList<MotMaitrise> apres = q.motsMaitrises(lea, {QDate(2026, 3, 2), QDate(2026, 3, 31)});
    QCOMPARE(apres.size(), 1);
    QVERIFY(!apres[0].nouveau);
    // Before its third clean play, it was not mastered yet.
    QVERIFY(q.motsMaitrises(lea, {QDate(2026, 2, 1), QDate(2026, 2, 28)}).isEmpty());

    const ExercicesJoues ex = q.exercices(lea, mars);
    QCOMPARE(ex.plusHaut, 6);
    QCOMPARE(ex.dernier, 4);
    QCOMPARE(ex.motsParExercice,
             (QList<QPair<int, int>>{{1, 1}, {4, 6}, {6, 3}}));
    const Defi defi = q.defi(lea, mars);
    QCOMPARE(defi.meilleureSerie, 5);
    QCOMPARE(defi.trophees, 1);
    QCOMPARE(defi.motsEvalues, 3);
    QCOMPARE(q.defi(tom, mars).motsEvalues, 0);
    QCOMPARE(ex.plusJoue, 4);
    QCOMPARE(ex.lettragePlusJoue, 2);

}

// The period in a few figures, and the export.
void verifieResumeEtExport(QuestionsJournal &q, IdEnfant lea, const Periode &mars)
{
    const QString bebe = QStringLiteral("bébé");
    const QList<JourJoue> jours = q.jours(lea, mars);
    const Resume resume = q.resume(lea, mars);
    QCOMPARE(resume.joursJoues, 2);
    QCOMPARE(resume.motsJoues, 10);
    QCOMPARE(resume.motsFinis, 8);
    QCOMPARE(resume.motsParfaits, 2);
    QCOMPARE(resume.secondes, jours[0].secondes + jours[1].secondes);
    QCOMPARE(resume.premierJour, QDate(2026, 3, 1));
    QCOMPARE(q.resume(lea, {QDate(2026, 3, 3), QDate(2026, 3, 3)}).premierJour,
             QDate(2026, 3, 1));

    // The export: every word in order with its keys; the word never ended reads as cut.
    QList<MotJoue> joues;
    QVERIFY(q.parcoursMots(lea, {QDate(2026, 3, 3), QDate(2026, 3, 3)},
                           [&joues](const MotJoue &m) { joues << m; }));
    QCOMPARE(joues.size(), 5);
    QCOMPARE(joues[0].nom, bebe);
    QCOMPARE(joues[0].issue, Issue::AvecErreurs);
    QCOMPARE(joues[0].touches.size(), 6);
    QCOMPARE(joues[0].touches[0].tapee, U'd');
    QVERIFY(!joues[0].touches[0].juste);
    QCOMPARE(joues[2].issue, Issue::Trophee);
    QCOMPARE(joues[2].serie, 5);
    QCOMPARE(joues[4].issue, Issue::Coupe);
    QCOMPARE(joues[4].fin, a(3, 18, 0).addSecs(120 + 3600));
}

} // namespace

void TestJournal::questions()
{
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant lea = j.ajouteEnfant(QStringLiteral("Léa"), 12)->id;
    const IdEnfant tom = j.ajouteEnfant(QStringLiteral("Tom"), 40)->id;
    joueMars(j, lea, tom);
    j.attends();

    QuestionsJournal q(chemin());
    const Periode mars{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    verifieJoursEtDifficultes(q, lea, tom, mars);
    if (QTest::currentTestFailed())
        return;
    verifieMaitriseEtExercices(q, lea, tom, mars);
    if (QTest::currentTestFailed())
        return;
    verifieResumeEtExport(q, lea, mars);
}

void TestJournal::questionsSurUnJournalAbsentOuVide()
{
    QuestionsJournal absent(chemin());
    // A missing journal is no error for the notebook: each question then gives an empty answer, so
    // callers need not check ouverte() first.
    QVERIFY(!absent.ouverte());
    QVERIFY(absent.jours(1, {}).isEmpty());
    QCOMPARE(absent.defi(1, {}).motsEvalues, 0);
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QuestionsJournal vide(chemin());
    QVERIFY(vide.ouverte());
    QVERIFY(vide.motsDifficiles(1, {}).isEmpty());
    QVERIFY(vide.motsMaitrises(1, {}).isEmpty());
    // Exercises start at 1 in these tests, and 0 means that none was played.
    QCOMPARE(vide.exercices(1, {}).dernier, 0);
}

// The notebook reads while the game writes: neither waits for the other.
void TestJournal::lectureSansAttendreLEcrivain()
{
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant e = j.enfants().at(0).id;
    // Opened once and kept for the whole loop, so the reader is there during every write.
    QuestionsJournal q(chemin());
    QVERIFY(q.ouverte());
    for (int k = 0; k < 200; ++k) {
        // The words start 20 seconds apart, the last at 09:06:20, so all two hundred fall on one
        // day and the answer below is a single JourJoue.
        const QDateTime t = a(4, 8, 0).addSecs(k * 20);
        const IdMot m = j.poseMot(motPose(e, 100 + k % 50, QStringLiteral("mot"), 4, t));
        tapeMot(j, m, QStringLiteral("mot"), t, {{1, QStringLiteral("a")}});
        j.termine(m, fin(t.addSecs(10), Issue::Complet));
        // The answer is ignored because how many words are already written at this moment is not
        // fixed. Only the totals after attends() can be compared.
        q.lettresConfondues(e, {});
    }
    j.attends();
    // value(0) gives a default JourJoue when the list is empty, so a failure shows as a wrong
    // count instead of a crash.
    QCOMPARE(q.jours(e, {}).value(0).motsJoues, 200);
    QCOMPARE(q.lettresConfondues(e, {}).value(0).fois, 200);
}

// A QCoreApplication is enough: the tests need an event loop for the signals but no display. The
// moc file has to be included after the class because its Q_OBJECT is in a .cpp.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
