// The journal's words added by adults and each child's word list, on real SQLite files in
// temporary folders: their round trips, an index given again only once nothing names it, the
// upgrade of older journals, and the reading at the game's start that must leave every file as
// it was.

#include "journal/Journal.h"
#include "journal/Questions.h"
#include "journal/Schema.h"
#include "journal/Sqlite.h"
#include "FixturesJournal.h"
#include "SansPrivileges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace journal;

namespace {

// The journal does not decode pictures: any bytes stand for one here.
QByteArray image(const QByteArray &graine, qsizetype taille = 300)
{
    // The bytes are "BM", then the seed repeated until the size is reached, then a cut: image("c")
    // is "BM" and 298 times "c". The seed must not be empty, or the loop would never end.
    // Different seeds give different bytes, which lets a comparison tell one word's picture from
    // another's.
    QByteArray octets("BM");
    while (octets.size() < taille)
        octets += graine;
    return octets.left(taille);
}

// The index is left at 0 because ajouteMot gives its own and returns it. The picture grows from
// the word's UTF-8 bytes, so the word given here must not be empty.
MotAjoute motAjoute(const QString &mot, const QString &prononciation = {})
{
    return {0, mot, image(mot.toUtf8()), prononciation};
}

// Runs SQL on the file with a connection of the test's own.
void executeSql(const QString &chemin, const QByteArray &sql)
{
    sqlite::Base b;
    // A failed QCOMPARE in a helper returns from the helper alone: the test is marked as failed,
    // but the calling function goes on to its next line.
    QCOMPARE(b.ouvre(chemin, false), SQLITE_OK);
    // Some callers still hold a Journal open on the same file, so a lock met here is waited for,
    // up to five seconds, instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(b.poignee(), 5000);
    QCOMPARE(b.execute(sql.constData()), SQLITE_OK);
}

// Every entry of a folder, with a digest of a regular file's bytes: what "left as it was"
// compares.
QMap<QString, QByteArray> contenu(const QString &dossier)
{
    // A map sorted by name makes two snapshots comparable with one ==, whatever order the folder
    // lists its entries in. A file that appeared, vanished or changed its bytes makes them differ.
    QMap<QString, QByteArray> entrees;
    // QDir::System is what lists a fifo on Unix; without it the "fifo" case would compare two
    // empty maps.
    const auto infos = QDir(dossier).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        // This stays the value for what is neither a folder nor a regular file. A fifo must not be
        // opened here: opening one for reading blocks until a writer comes. A regular file that
        // cannot be opened keeps this value too.
        QByteArray octets = "(autre)";
        if (info.isDir()) {
            // Folders are not descended into, so a change inside a subfolder would not show.
            octets = "(dossier)";
        } else if (info.isFile()) {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                octets = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        entrees.insert(info.fileName(), octets);
    }
    return entrees;
}

} // namespace

class TestJournalMots : public QObject {
    Q_OBJECT

private slots:
    void init();
    void ajoutModificationRetrait();
    void indicesNeufsDAbord();
    void indicesRedonnesQuandRienNeLesNomme();
    void limites_data();
    void limites();
    void listes();
    void listeIlliseible_data();
    void listeIlliseible();
    void miseAJourDepuisLaVersionDeux();
    void unMotAjouteSeNommeDansLeCarnet();
    void lectureAuDemarrage();
    void lectureAuDemarrageSansRien_data();
    void lectureAuDemarrageSansRien();
    void lectureAuDemarrageVerrouillee();
    void lectureAuDemarrageDansUnDossierEnLecture();

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
    // Journal and litMotsAjoutes take the folder, while LectureJournal, QuestionsJournal and
    // executeSql take this path of the file itself.
    QString chemin() const { return QDir(m_dossier->path()).filePath(Journal::kNomFichier); }
};

// Assigning the new folder destroys the previous QTemporaryDir, which deletes its files. The
// journals are local to the tests, so they are closed by then.
void TestJournalMots::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
}

// Adds, changes and removes words in one run, then checks in a second run that the file holds the
// same result.
void TestJournalMots::ajoutModificationRetrait()
{
    MotAjoute lea = motAjoute(QStringLiteral("Léa"));
    MotAjoute jules = motAjoute(QStringLiteral("Jules"), QStringLiteral("Jule"));
    {
        // The scope's end closes this journal, so the one opened after it reads from the file and
        // not from anything kept in memory.
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.motsAjoutes().isEmpty());
        lea.numMot = 1;  // ignored
        QCOMPARE(j.ajouteMot(lea), std::optional<int>(608));
        QCOMPARE(j.ajouteMot(jules), std::optional<int>(609));
        // The expected words take the indices that were given, since the journal returns its words
        // with them.
        lea.numMot = 608;
        jules.numMot = 609;
        QCOMPARE(j.motsAjoutes(), (QList<MotAjoute>{lea, jules}));

        jules.mot = QStringLiteral("Julie");
        jules.image = image("autre");
        jules.prononciation.clear();
        QVERIFY(j.modifieMot(jules));
        // Index 700 was never given: a change to an unknown word is refused and does not create
        // it.
        QVERIFY(!j.modifieMot({700, QStringLiteral("chat"), image("c"), {}}));
        QVERIFY(j.retireMot(608));
        QVERIFY(!j.retireMot(608));
        QVERIFY(!j.retireMot(100));  // a catalogue word is not the journal's to remove
        // A removed word cannot be brought back by changing it, although lea still carries its
        // former index.
        QVERIFY(!j.modifieMot(lea));
        QCOMPARE(j.motsAjoutes(), QList<MotAjoute>{jules});
    }
    // Kept in the file as they were left.
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.motsAjoutes(), QList<MotAjoute>{jules});
    LectureJournal l(chemin());
    QCOMPARE(l.valeur("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// Turns name words by index: a removed word's index, even the last one given, never comes
// back, across runs.
void TestJournalMots::indicesNeufsDAbord()
{
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("maman"))), std::optional<int>(608));
        QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("papa"))), std::optional<int>(609));
        QVERIFY(j.retireMot(609));
        QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("papi"))), std::optional<int>(610));
        QVERIFY(j.retireMot(610));
        QVERIFY(j.retireMot(608));
        QVERIFY(j.motsAjoutes().isEmpty());
    }
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("Médor"))), std::optional<int>(611));
    QCOMPARE(j.motsAjoutes().value(0).numMot, 611);
}

// Once every index up to 999 was given, a new word takes the first one that no word, no turn
// (the notebook names its word by it) and no child's list names; none when each is named.
// Nothing else is refused with it.
void TestJournalMots::indicesRedonnesQuandRienNeLesNomme()
{
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
    }
    executeSql(chemin(), "UPDATE indices_mots SET dernier = 997");
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("avant"))), std::optional<int>(998));
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("dernier"))), std::optional<int>(999));
    const IdEnfant lea = j.ajouteEnfant(QStringLiteral("Léa"), 3)->id;
    // A turn on 608 of a word removed since, a list that still ticks 609.
    j.termine(j.poseMot(motPose(lea, 608, QStringLiteral("maman"), 3, QDateTime::currentDateTime())),
              {QDateTime::currentDateTime(), Issue::Complet, 0, 0, -1});
    QVERIFY(j.changeListe(lea, {false, {}, false, {609, 20}}));
    j.attends();
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("chat"))), std::optional<int>(610));
    // Every other index taken by a word, then one freed: that one comes back.
    executeSql(chemin(), "WITH RECURSIVE n(i) AS (SELECT 611 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 997) INSERT INTO mots_ajoutes (num, mot, image)"
                         " SELECT i, 'mot' || i, x'424d00' FROM n");
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("trop"))), std::optional<int>());
    QVERIFY(j.retireMot(999));
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("encore"))), std::optional<int>(999));
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("trop"))), std::optional<int>());
    // The word played stays played: its index is not given to another.
    j.termine(j.poseMot(motPose(lea, 999, QStringLiteral("encore"), 3, QDateTime::currentDateTime())),
              {QDateTime::currentDateTime(), Issue::Complet, 0, 0, -1});
    QVERIFY(j.retireMot(999));
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("trop"))), std::optional<int>());
    QVERIFY(j.modifieMot({998, QStringLiteral("encore"), image("e"), {}}));
    QVERIFY(!j.probleme());
    LectureJournal l(chemin());
    QCOMPARE(l.valeur("SELECT dernier FROM indices_mots"), QStringLiteral("999"));
}

// The rows sit on both sides of each limit: the largest value accepted, then the same plus one.
// garde tells whether the word must be accepted.
void TestJournalMots::limites_data()
{
    QTest::addColumn<QString>("mot");
    QTest::addColumn<qsizetype>("octetsImage");
    QTest::addColumn<QString>("prononciation");
    QTest::addColumn<bool>("garde");

    // The limit of 64 counts characters, not UTF-16 units: the row beyond the BMP has a QString
    // size of 128 and is still accepted, while 65 plain letters are refused.
    const QString a64(64, u'a');
    QString clefs64;  // 64 characters beyond the BMP: 128 UTF-16 units
    for (int i = 0; i < 64; ++i)
        clefs64 += QString::fromUcs4(U"\U0001D11E", 1);
    const qsizetype mo = Journal::kOctetsImageMax;
    QTest::newRow("un mot ordinaire") << QStringLiteral("Léa") << qsizetype(300) << QString()
                                      << true;
    QTest::newRow("vide") << QString() << qsizetype(300) << QString() << false;
    QTest::newRow("des espaces seulement") << QStringLiteral("  ") << qsizetype(300) << QString()
                                           << false;
    QTest::newRow("64 caractères") << a64 << qsizetype(300) << QString() << true;
    QTest::newRow("65 caractères") << a64 + u'a' << qsizetype(300) << QString() << false;
    QTest::newRow("64 caractères hors BMP") << clefs64 << qsizetype(300) << QString() << true;
    QTest::newRow("sans image") << QStringLiteral("Léa") << qsizetype(0) << QString() << false;
    QTest::newRow("image de 1 Mo") << QStringLiteral("Léa") << mo << QString() << true;
    QTest::newRow("image de 1 Mo et un octet") << QStringLiteral("Léa") << mo + 1 << QString()
                                               << false;
    // Each é is one character but two bytes in UTF-8, so this accepted row takes 400 bytes: the
    // limit of 200 is not one of bytes.
    QTest::newRow("prononciation de 200") << QStringLiteral("Léa") << qsizetype(300)
                                          << QString(200, u'é') << true;
    QTest::newRow("prononciation de 201") << QStringLiteral("Léa") << qsizetype(300)
                                          << QString(201, u'é') << false;
}

// Refused at the journal's door, whoever calls: ajouteMot and modifieMot alike, and a refused
// change leaves the word as it was.
void TestJournalMots::limites()
{
    QFETCH(QString, mot);
    QFETCH(qsizetype, octetsImage);
    QFETCH(QString, prononciation);
    QFETCH(bool, garde);

    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    // A word that is valid in every row, there to be the target of modifieMot and the witness of
    // what a refusal leaves behind.
    const MotAjoute existant{608, QStringLiteral("chat"), image("c"), {}};
    QCOMPARE(j.ajouteMot(existant), std::optional<int>(608));
    const MotAjoute m{0, mot, octetsImage > 0 ? image("x", octetsImage) : QByteArray(),
                      prononciation};
    const std::optional<int> num = j.ajouteMot(m);
    QCOMPARE(num.has_value(), garde);
    // The same values are now offered as a change to the existing word. When they are accepted the
    // journal holds two words with the same text, so a duplicate is no reason to refuse.
    QCOMPARE(j.modifieMot({608, m.mot, m.image, m.prononciation}), garde);
    const QList<MotAjoute> mots = j.motsAjoutes();
    if (garde) {
        QCOMPARE(mots.size(), 2);
        QCOMPARE(mots[0].mot, mot);
        QCOMPARE(mots[1], (MotAjoute{*num, m.mot, m.image, m.prononciation}));
    } else {
        // One comparison covers both refusals: no second word was added, and the first kept its
        // text, picture and pronunciation.
        QCOMPARE(mots, QList<MotAjoute>{existant});
    }
}

void TestJournalMots::listes()
{
    // Codes that a comma-separated form would cut: the stored form reads back whatever they
    // hold.
    const ListeMots choisie{false, {QStringLiteral("animaux"), QStringLiteral("a,\"b\"]")}, true,
                            {0, 12, 607, 650}};
    IdEnfant lea = 0;
    IdEnfant tom = 0;
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        lea = j.ajouteEnfant(QStringLiteral("Léa"), 3)->id;
        tom = j.ajouteEnfant(QStringLiteral("Tom"), 4)->id;
        QCOMPARE(j.liste(lea), ListeMots{});
        QVERIFY(j.liste(lea).tous);
        QVERIFY(j.changeListe(lea, choisie));
        QCOMPARE(j.liste(lea), choisie);
        QCOMPARE(j.liste(tom), ListeMots{});
        QVERIFY(!j.changeListe(9999, choisie));
        QVERIFY(!j.changeListe(tom, {false, {}, false, {1, 1000}}));
        QVERIFY(!j.changeListe(tom, {false, {}, false, {-1}}));
        QCOMPARE(j.liste(tom), ListeMots{});
        // Each word and theme once, in its first place: a list never holds more words than
        // exist, so that it always reads back.
        QList<int> chaqueMot;
        for (int num = 0; num <= Journal::kDernierMotAjoute; ++num)
            chaqueMot << num;
        QVERIFY(j.changeListe(tom, {false, {QStringLiteral("b"), QStringLiteral("a"),
                                            QStringLiteral("b")},
                                    false, QList<int>{7, 3, 7} + chaqueMot}));
        QList<int> attendus{7, 3};
        for (int num : chaqueMot)
            if (num != 7 && num != 3)
                attendus << num;
        QCOMPARE(j.liste(tom), (ListeMots{false, {QStringLiteral("b"), QStringLiteral("a")},
                                          false, attendus}));
        QStringList themes;
        for (int i = 0; i < 65; ++i)
            themes << QStringLiteral("t%1").arg(i);
        QVERIFY(!j.changeListe(tom, {false, themes, false, {}}));
        themes.removeLast();
        QVERIFY(j.changeListe(tom, {false, themes, false, {}}));
        QCOMPARE(j.liste(tom).themes, themes);
        // Back to the whole catalogue, the themes chosen kept for later.
        QVERIFY(j.changeListe(tom, {true, {QStringLiteral("fruits")}, false, {}}));
        QCOMPARE(j.liste(tom), (ListeMots{true, {QStringLiteral("fruits")}, false, {}}));
    }
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QCOMPARE(j.liste(lea), choisie);
    // Gone with the child.
    QVERIFY(j.retireEnfant(lea, [](const QByteArray &) { return true; }).fait);
    QCOMPARE(j.liste(lea), ListeMots{});
    j.attends();
    LectureJournal l(chemin());
    QCOMPARE(l.lignes("SELECT enfant FROM listes"), QStringList{QString::number(tom)});
}

// The values are SQL literals, quotes included, because the test pastes them into its UPDATE. Most
// rows leave one column readable and spoil the other: a single bad column must be enough to fall
// back on the default list.
void TestJournalMots::listeIlliseible_data()
{
    QTest::addColumn<QByteArray>("themes");
    QTest::addColumn<QByteArray>("mots");

    QTest::newRow("pas du JSON") << QByteArray("'animaux,fruits'") << QByteArray("'[]'");
    QTest::newRow("un objet") << QByteArray("'{\"a\": 1}'") << QByteArray("'[]'");
    // One wrong element spoils the list; the readable "a" before it is not kept.
    QTest::newRow("un code qui n'est pas un texte") << QByteArray("'[\"a\", 3]'")
                                                    << QByteArray("'[]'");
    QTest::newRow("un mot qui n'est pas un nombre") << QByteArray("'[]'")
                                                    << QByteArray("'[1, \"2\"]'");
    QTest::newRow("un mot à virgule") << QByteArray("'[]'") << QByteArray("'[1.5]'");
    QTest::newRow("un mot négatif") << QByteArray("'[]'") << QByteArray("'[-3]'");
    // A valid JSON number, but far beyond what an int can hold.
    QTest::newRow("un mot immense") << QByteArray("'[]'") << QByteArray("'[1e300]'");
    QTest::newRow("coupé") << QByteArray("'[\"anim'") << QByteArray("'[1, 2'");
    // The type stored matters as well as the bytes: these are blobs where the journal stores text.
    QTest::newRow("un blob") << QByteArray("x'00ff'") << QByteArray("x'5b315d'");
}

// A stored list that does not read back (written by hand, damaged) is the whole catalogue.
void TestJournalMots::listeIlliseible()
{
    QFETCH(QByteArray, themes);
    QFETCH(QByteArray, mots);
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    // The test relies on a new journal already having a child.
    const IdEnfant e = j.enfants().at(0).id;
    // The row must exist for the UPDATE to have something to change. Its values differ from the
    // defaults, so the default list found below cannot be what was stored here.
    QVERIFY(j.changeListe(e, {false, {QStringLiteral("animaux")}, true, {3}}));
    // Written while the journal is open: the result below requires liste to take account of what
    // the file holds now, not of what changeListe was given.
    executeSql(chemin(), "UPDATE listes SET themes = " + themes + ", mots = " + mots);
    QCOMPARE(j.liste(e), ListeMots{});
    QVERIFY(!j.probleme());
}

// A journal as the game before added words left it: upgraded in place, its children, saved
// games and turns kept, and the new tables at work.
void TestJournalMots::miseAJourDepuisLaVersionDeux()
{
    // The turn's day is written as 20260210 in the rows below and must agree with this date.
    const QDateTime debut(QDate(2026, 2, 10), QTime(17, 0));
    {
        sqlite::Base b;
        QCOMPARE(b.ouvre(chemin(), false), SQLITE_OK);
        QCOMPARE(b.execute("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON"), SQLITE_OK);
        int code = 0;
        // The last argument stops the upgrade at version 2, which builds the older journal with
        // the schema's own steps; the checks on user_version and on the missing listes table
        // confirm it.
        QCOMPARE(schema::metAJour(b, code, 2), schema::Resultat::Pret);
        // The :debut marks are replaced as text, not bound, so SQLite itself computes sums such as
        // :debut + 9000. One child has a saved game and the other has NULL; the turn, its key, its
        // confusion and its name all belong to word 30 or to child 2.
        const QByteArray sql = QByteArray(R"sql(
            INSERT INTO enfants (id, prenom, image, ordre, partie, fichier, cree)
                VALUES (1, 'Léa', 12, 0, NULL, 1, 0), (2, 'Tom', 40, 1, x'31323334', 0, 0);
            INSERT INTO mots (id, enfant, debut, jour, dernier, fin, num_mot, exercice,
                lettrage, taille_mini, taille_maxi, accents, traits, fausses, issue)
                VALUES (1, 2, :debut, 20260210, :debut + 9000, :debut + 9000, 30, 4, 1, 1, 21,
                        1, 1, 1, 1);
            INSERT INTO touches VALUES (1, 0, :debut + 5000, 100, 98, 0, 2, 20260210, 30);
            INSERT INTO confusions VALUES (2, 20260210, 98, 100, 1);
            INSERT INTO noms VALUES (30, 'bol', 'BOL');
        )sql")
                                 .replace(":debut", QByteArray::number(debut.toMSecsSinceEpoch()));
        QCOMPARE(b.execute(sql.constData()), SQLITE_OK);
        QCOMPARE(b.entier("PRAGMA user_version"), int64_t(2));
        QCOMPARE(b.entier("SELECT count(*) FROM sqlite_schema WHERE name = 'listes'"), int64_t(0));
    }
    // No added word to read before the upgrade.
    QVERIFY(Journal::litMotsAjoutes(m_dossier->path()).isEmpty());
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QVERIFY(!j.probleme());
    const QList<Enfant> enfants = j.enfants();
    QCOMPARE(enfants.size(), 2);
    QCOMPARE(enfants[0].prenom, QStringLiteral("Léa"));
    // The saved game's blob comes through the upgrade byte for byte.
    QCOMPARE(j.partie(2), std::optional<QByteArray>("1234"));
    QCOMPARE(j.liste(2), ListeMots{});
    QVERIFY(j.motsAjoutes().isEmpty());
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("Médor"))), std::optional<int>(608));
    QVERIFY(j.changeListe(2, {false, {}, true, {}}));
    QCOMPARE(j.liste(2), (ListeMots{false, {}, true, {}}));
    {
        LectureJournal l(chemin());
        QCOMPARE(l.valeur("PRAGMA user_version"), QString::number(schema::kVersion));
        QCOMPARE(l.valeur("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(l.valeur("PRAGMA foreign_key_check"), QString());
    }
    QuestionsJournal q(chemin());
    const Periode fevrier{QDate(2026, 2, 1), QDate(2026, 2, 28)};
    QCOMPARE(q.jours(2, fevrier).value(0).motsJoues, 1);
    // The confusions row holds the code points 98 and 100, read back as b and d, with its count of
    // 1.
    QCOMPARE(q.lettresConfondues(2, fevrier), (QList<Confusion>{{U'b', U'd', 1}}));
    QCOMPARE(q.motsDifficiles(2, fevrier).value(0).nom, QStringLiteral("bol"));
}

// The notebook names a turn by the name the game laid out with it: an added word's too, and
// still once the word is removed.
void TestJournalMots::unMotAjouteSeNommeDansLeCarnet()
{
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const IdEnfant e = j.enfants().at(0).id;
    // The word must get 608, since the turn below is laid out with that index.
    QCOMPARE(j.ajouteMot(motAjoute(QStringLiteral("Léa"))), std::optional<int>(608));
    const QDateTime t(QDate(2026, 4, 2), QTime(10, 0));
    MotPose pose;
    pose.enfant = e;
    pose.debut = t;
    pose.numMot = 608;
    // The name travels with the turn, which is what lets the notebook do without the added word
    // later.
    pose.nom = QStringLiteral("Léa");
    pose.exercice = 4;
    pose.lettrage = 1;
    pose.tailleMaxi = 21;
    // The identifier returned ties the keys and the end of the turn to it, so poseMot comes first.
    const IdMot m = j.poseMot(pose);
    j.tape(m, {t.addSecs(1), U'l', U'L', false});
    j.tape(m, {t.addSecs(2), U'L', U'L', true});
    j.termine(m, {t.addSecs(5), Issue::Complet, 0, 1, -1});
    // Removed before the notebook is read, so the name found below cannot come from the added
    // words.
    QVERIFY(j.retireMot(608));
    j.attends();
    QuestionsJournal q(chemin());
    // A Periode left empty does not exclude the turn of April.
    const QList<MotDifficile> difficiles = q.motsDifficiles(e, {});
    QCOMPARE(difficiles.size(), 1);
    QCOMPARE(difficiles[0].numMot, 608);
    QCOMPARE(difficiles[0].nom, QStringLiteral("Léa"));
}

// The game's start reads the added words before the journal opens, from a closed journal and
// from one a game holds open, and changes no file.
void TestJournalMots::lectureAuDemarrage()
{
    // The indices are written in advance and hold only if lea is added first to a new journal.
    const MotAjoute lea{608, QStringLiteral("Léa"), image("L"), QStringLiteral("Léa")};
    const MotAjoute medor{609, QStringLiteral("Médor"), image("M"), {}};
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteMot(lea) && j.ajouteMot(medor));
        // Open, with its words in the -wal.
        QCOMPARE(Journal::litMotsAjoutes(m_dossier->path()), (QList<MotAjoute>{lea, medor}));
        QVERIFY(j.retireMot(608));
        QCOMPARE(Journal::litMotsAjoutes(m_dossier->path()), QList<MotAjoute>{medor});
    }
    // Taken once the journal is closed. The next line finds the journal file alone, as closing the
    // last connection to a WAL database removes its -wal and -shm files.
    const auto avant = contenu(m_dossier->path());
    QCOMPARE(avant.keys(), QStringList{Journal::kNomFichier});
    QCOMPARE(Journal::litMotsAjoutes(m_dossier->path()), QList<MotAjoute>{medor});
    QCOMPARE(contenu(m_dossier->path()), avant);
    // A folder given as it was typed, and a path whose characters mean something in a URI.
    const QString drole = QDir(m_dossier->path()).filePath(QStringLiteral("é #?%20 x"));
    QVERIFY(QDir().mkpath(drole));
    // Copying the single file is enough because the journal is closed: nothing is left in a -wal.
    QVERIFY(QFile::copy(chemin(), QDir(drole).filePath(Journal::kNomFichier)));
    QCOMPARE(Journal::litMotsAjoutes(drole + QStringLiteral("/./")), QList<MotAjoute>{medor});
    // The reading left no -wal or -shm beside the copy either.
    QCOMPARE(contenu(drole).size(), 1);
    // Open again: a change still in the -wal is read with it.
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QVERIFY(j.modifieMot({609, QStringLiteral("Rex"), image("R"), {}}));
    QCOMPARE(Journal::litMotsAjoutes(m_dossier->path()).value(0).mot, QStringLiteral("Rex"));
}

// Each name selects a branch of the test that prepares the folder. "absent" has no branch: the
// folder stays empty.
void TestJournalMots::lectureAuDemarrageSansRien_data()
{
    QTest::addColumn<QString>("cas");
    for (const char *cas : {"absent", "dossier", "fifo", "dechets", "vide", "etranger",
                            "version future", "abime"})
        QTest::newRow(cas) << QString::fromLatin1(cas);
}

// No journal, or none that this game reads: no word, at once, and every file as it was.
void TestJournalMots::lectureAuDemarrageSansRien()
{
    QFETCH(QString, cas);
    const auto journalAvecUnMot = [this] {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteMot(motAjoute(QStringLiteral("Léa"))));
        // Enough pages for some to be damaged.
        for (int k = 0; k < 20; ++k)
            QVERIFY(j.ajouteEnfant(QString(Journal::kLongueurPrenomMax, QChar(u'a' + k)), k));
    };
    if (cas == QLatin1String("dossier")) {
        QVERIFY(QDir(m_dossier->path()).mkdir(Journal::kNomFichier));
    } else if (cas == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(chemin()).constData(), 0600), 0);
    } else if (cas == QLatin1String("dechets") || cas == QLatin1String("vide")) {
        QFile f(chemin());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray octets;
        for (int i = 0; cas == QLatin1String("dechets") && i < 10000; ++i)
            octets += char(i * 37 % 251);
        f.write(octets);
    } else if (cas == QLatin1String("etranger")) {
        executeSql(chemin(), "PRAGMA journal_mode = WAL; CREATE TABLE mots_ajoutes (num, mot,"
                             " image, prononciation); INSERT INTO mots_ajoutes VALUES"
                             " (608, 'x', x'00', '')");
    } else if (cas == QLatin1String("version future")) {
        journalAvecUnMot();
        executeSql(chemin(), "PRAGMA user_version = " + QByteArray::number(schema::kVersion + 1));
    } else if (cas == QLatin1String("abime")) {
        journalAvecUnMot();
        QFile f(chemin());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray octets = f.readAll();
        QVERIFY(octets.size() > 4 * 4096);
        for (qsizetype i = 4096; i < octets.size(); ++i)
            octets[i] = char(0x5a ^ (i * 13));
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(octets), octets.size());
    }
    const auto avant = contenu(m_dossier->path());
    QVERIFY(Journal::litMotsAjoutes(m_dossier->path()).isEmpty());
    QCOMPARE(contenu(m_dossier->path()), avant);
}

// Another program holds the journal: no word, without waiting for it.
void TestJournalMots::lectureAuDemarrageVerrouillee()
{
    {
        Journal j(m_dossier->path());
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteMot(motAjoute(QStringLiteral("Léa"))));
    }
    sqlite::Base autre;
    QCOMPARE(autre.ouvre(chemin(), false), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode, set
    // before the first access, is what shuts them out.
    QCOMPARE(autre.execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " UPDATE mots_ajoutes SET mot = 'Zoé'"),
             SQLITE_OK);
    QVERIFY(Journal::litMotsAjoutes(m_dossier->path()).isEmpty());
    QCOMPARE(autre.execute("COMMIT"), SQLITE_OK);
    // In exclusive locking mode the COMMIT does not release the file; closing the connection does,
    // and the word changed by it can then be read.
    autre.ferme();
    QCOMPARE(Journal::litMotsAjoutes(m_dossier->path()).value(0).mot, QStringLiteral("Zoé"));
}

// A game installed in a folder it may not write (a classroom's shared copy) still plays its
// added words.
void TestJournalMots::lectureAuDemarrageDansUnDossierEnLecture()
{
    // Permission bits do not stop root, under which the folder would still be writable; hence the
    // wrapper. The lambda captures nothing and makes its own folder instead of using m_dossier.
    sansPrivileges([] {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        {
            Journal j(dossier.path());
            j.ouvre();
            QVERIFY(j.attendsOuverture());
            QVERIFY(j.ajouteMot(motAjoute(QStringLiteral("Léa"))));
        }
        // Read and execute let the folder be listed and entered, but no entry can be created in
        // it, so SQLite cannot add a -wal or -shm file there.
        QVERIFY(QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner));
        const auto avant = contenu(dossier.path());
        // Results are gathered first and checked only after the permissions are restored: a failed
        // check returns at once, and would otherwise leave a folder that cannot be emptied.
        const QList<MotAjoute> mots = Journal::litMotsAjoutes(dossier.path());
        const auto apres = contenu(dossier.path());
        QVERIFY(QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner
                                                          | QFile::ExeOwner));
        QCOMPARE(mots.size(), 1);
        QCOMPARE(mots[0].mot, QStringLiteral("Léa"));
        QCOMPARE(apres, avant);
        // Removing it explicitly turns a failed cleanup into a failed test, where the destructor
        // would go on.
        QVERIFY(dossier.remove());
    });
}

// The tests need no window, so this main creates a QCoreApplication and runs without a display.
// The .moc is included below because the Q_OBJECT class is declared in this source file, not in a
// header.
QTEST_GUILESS_MAIN(TestJournalMots)
#include "tst_journal_mots.moc"
