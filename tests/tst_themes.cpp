/*
 * Checks the table that sorts the catalogue's words into themes, from two sides. The embedded
 * table, reached through themesEmbarques(), is compared with the raw text of its resource and of
 * the catalogue; the reader, Themes::lis, is then given small tables written here. A word is known
 * by its index, which is its position in the catalogue, and a theme by its code. The tests share
 * no state, so each can run alone.
 */
#include "game/Catalogue.h"
#include "game/LignesDonnees.h"
#include "game/Themes.h"

#include <QFile>
#include <QSet>
#include <QTest>

class TestThemes : public QObject {
    Q_OBJECT

private slots:
    void everyWordIsInATheme();
    void wordLinesFollowTheCatalogue();
    void everyThemeIsNamedAndHasWords();
    // QtTest pairs a test with the slot of the same name plus _data and runs it once per row, so
    // the two must be renamed together.
    void wordsAParentExpects_data();
    void wordsAParentExpects();
    void readerSkipsMalformedLines_data();
    void readerSkipsMalformedLines();
    void readerAcceptsLinesInAnyOrder();
};

namespace {

// A resource that does not open gives an empty array instead of failing here; the callers'
// comparisons then report it.
QByteArray ressource(const char *chemin)
{
    QFile fichier(QString::fromLatin1(chemin));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

// The catalogue's names as UTF-8 text, by index.
QStringList nomsCatalogue()
{
    QStringList noms;
    for (const QString &ligne : lignesDonnees(ressource(":/assets/catalogue.txt")))
        noms << ligne.section(u'/', 0, 0);
    return noms;
}

// A small well-formed table, to which each bad line is added.
const QByteArray kTableMinimale = "animaux\tLes animaux\n"
                                  "fruits\tLes fruits et les légumes\n"
                                  "125\tchat\tanimaux\n"
                                  "451\tpomme\tfruits\n";

} // namespace

void TestThemes::everyWordIsInATheme()
{
    const Themes &t = themesEmbarques();
    // Gathered instead of failing at the first, so that one run names every index without a theme.
    QStringList sansTheme;
    for (int i = 0; i < kTailleCatalogue; ++i)
        if (t.themesDuMot(i).isEmpty())
            sansTheme << QString::number(i);
    QVERIFY2(sansTheme.isEmpty(), qPrintable(u"no theme: "_qs + sansTheme.join(u' ')));

    // And each word's themes list it back.
    for (int i = 0; i < kTailleCatalogue; ++i)
        for (const QString &code : t.themesDuMot(i))
            QVERIFY(t.motsDuTheme(code).contains(i));
}

// Every line of the file is read (none skipped as malformed), and names the catalogue's word.
void TestThemes::wordLinesFollowTheCatalogue()
{
    const QStringList noms = nomsCatalogue();
    // The loop below indexes noms by word number, so a catalogue of the wrong length has to stop
    // the test here.
    QCOMPARE(noms.size(), kTailleCatalogue);
    const QStringList lignes = lignesDonnees(ressource(":/assets/themes.tsv"));
    const Themes &t = themesEmbarques();
    // A data line is a theme's definition or a word, so a definition the reader dropped breaks
    // this sum. A dropped word does not, but its empty name fails in the loop.
    QCOMPARE(lignes.size(), t.liste().size() + kTailleCatalogue);

    int attendu = 0;
    for (const QString &ligne : lignes) {
        const QStringList champs = ligne.split(u'\t');
        // Definitions have two fields and words three. Skipping one leaves attendu alone, so
        // definitions may stand anywhere among the words.
        if (champs.size() != 3)
            continue;
        // In catalogue order, one line a word.
        QCOMPARE(champs[0], QString::number(attendu));
        QCOMPARE(champs[1], noms[attendu]);
        QCOMPARE(t.nomDuMot(attendu), noms[attendu]);
        // Every code it names is defined: the reader keeps exactly the codes written.
        QCOMPARE(t.themesDuMot(attendu).join(u','), champs[2]);
        ++attendu;
    }
    QCOMPARE(attendu, kTailleCatalogue);
}

void TestThemes::everyThemeIsNamedAndHasWords()
{
    const QList<Theme> &liste = themesEmbarques().liste();
    QVERIFY(!liste.isEmpty());
    // Two themes with the same name collapse into one entry, and the final size comparison then
    // fails.
    QSet<QString> noms;
    for (const Theme &th : liste) {
        QVERIFY2(!th.mots.isEmpty(), qPrintable(th.code));
        QVERIFY2(!th.nom.isEmpty(), qPrintable(th.code));
        noms.insert(th.nom);
        QVERIFY(std::is_sorted(th.mots.cbegin(), th.mots.cend()));
    }
    QCOMPARE(noms.size(), liste.size());
}

void TestThemes::wordsAParentExpects_data()
{
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("theme");
    QTest::newRow("chat") << u"chat"_qs << u"animaux"_qs;
    QTest::newRow("canard") << u"canard"_qs << u"animaux"_qs;
    QTest::newRow("pomme") << u"pomme"_qs << u"fruits"_qs;
    QTest::newRow("pomme de terre") << u"pomme de terre"_qs << u"fruits"_qs;
    QTest::newRow("pain") << u"pain"_qs << u"manger"_qs;
    QTest::newRow("marteau") << u"marteau"_qs << u"outils"_qs;
    QTest::newRow("tournevis") << u"tournevis"_qs << u"outils"_qs;
    QTest::newRow("lit") << u"lit"_qs << u"maison"_qs;
    QTest::newRow("chaussettes") << u"chaussettes"_qs << u"vetements"_qs;
    QTest::newRow("vélo") << u"vélo"_qs << u"transports"_qs;
    QTest::newRow("avion") << u"avion"_qs << u"transports"_qs;
    QTest::newRow("nuage") << u"nuage"_qs << u"nature"_qs;
    QTest::newRow("tulipe") << u"tulipe"_qs << u"plantes"_qs;
    QTest::newRow("bébé") << u"bébé"_qs << u"gens"_qs;
    QTest::newRow("cahier") << u"cahier"_qs << u"ecole"_qs;
    QTest::newRow("ballon") << u"ballon"_qs << u"jeux"_qs;
    QTest::newRow("violon") << u"violon"_qs << u"jeux"_qs;
    QTest::newRow("a") << u"a"_qs << u"lettres"_qs;
    QTest::newRow("accent aigu") << u"accent aigu"_qs << u"lettres"_qs;
    QTest::newRow("zéro") << u"zéro"_qs << u"nombres"_qs;
    QTest::newRow("signe plus") << u"signe plus"_qs << u"nombres"_qs;
}

void TestThemes::wordsAParentExpects()
{
    QFETCH(QString, mot);
    QFETCH(QString, theme);
    // Matches a whole name: pomme does not stop at pomme de terre. An absent word gives -1, caught
    // next, before the empty answer for -1 could look like a missing theme.
    const int index = nomsCatalogue().indexOf(mot);
    QVERIFY(index >= 0);
    // The word may belong to other themes too; only the expected one is required.
    QVERIFY2(themesEmbarques().themesDuMot(index).contains(theme),
             qPrintable(themesEmbarques().themesDuMot(index).join(u',')));
    QVERIFY(themesEmbarques().theme(theme));
}

void TestThemes::readerSkipsMalformedLines_data()
{
    QTest::addColumn<QByteArray>("ligne");
    QTest::newRow("definition without a name") << QByteArray("outils\t");
    QTest::newRow("definition with a blank name") << QByteArray("outils\t   ");
    QTest::newRow("definition code with a capital") << QByteArray("Outils\tLes outils");
    QTest::newRow("definition code with an accent") << QByteArray("vêtements\tLes vêtements");
    // The first definition of a code wins: animaux keeps the name Les animaux.
    QTest::newRow("definition repeating a code") << QByteArray("animaux\tLes bêtes");
    QTest::newRow("too many fields") << QByteArray("300\tk\tlettres\tanimaux");
    QTest::newRow("word without themes") << QByteArray("138\tchien");
    QTest::newRow("empty theme list") << QByteArray("138\tchien\t");
    QTest::newRow("empty code in the list") << QByteArray("138\tchien\tanimaux,");
    // One unknown code refuses the whole line: outils is not defined in the small table, so 138
    // does not join animaux either.
    QTest::newRow("undefined theme") << QByteArray("138\tchien\tanimaux,outils");
    QTest::newRow("empty name") << QByteArray("138\t\tanimaux");
    QTest::newRow("negative index") << QByteArray("-1\tchien\tanimaux");
    QTest::newRow("signed index") << QByteArray("+138\tchien\tanimaux");
    QTest::newRow("index with a space") << QByteArray(" 138\tchien\tanimaux");
    QTest::newRow("index past the catalogue") << QByteArray("608\tchien\tanimaux");
    // Twenty digits, more than a 64-bit integer holds.
    QTest::newRow("huge index") << QByteArray("99999999999999999999\tchien\tanimaux");
    QTest::newRow("index not a number") << QByteArray("chien\tchien\tanimaux");
    // The first line for an index wins: 125 stays in animaux and does not join fruits.
    QTest::newRow("index repeated") << QByteArray("125\tchat\tfruits");
    QTest::newRow("invalid UTF-8") << QByteArray("138\tch\xff\xfe\tanimaux,\x80");
    // The length is given because the constructor would otherwise stop at the NUL and keep only
    // 138: 3 + 1 + 1 + 5 + 1 + 7 = 18 bytes.
    QTest::newRow("NUL bytes") << QByteArray("138\0\tchien\tanimaux", 18);
    QTest::newRow("spaces for tabs") << QByteArray("138 chien animaux");
}

void TestThemes::readerSkipsMalformedLines()
{
    QFETCH(QByteArray, ligne);
    // The bad line comes last, after the good ones it may repeat. Every row expects the same
    // result, the small table unchanged.
    const Themes t = Themes::lis(kTableMinimale + ligne + '\n');

    QCOMPARE(t.liste().size(), 2);
    QCOMPARE(t.liste()[0].nom, u"Les animaux"_qs);
    QCOMPARE(t.motsDuTheme(u"animaux"), QList<int>{125});
    QCOMPARE(t.motsDuTheme(u"fruits"), QList<int>{451});
    QCOMPARE(t.themesDuMot(125), QStringList{u"animaux"_qs});
    QCOMPARE(t.nomDuMot(125), u"chat"_qs);
    QVERIFY(t.themesDuMot(138).isEmpty());
    QVERIFY(t.nomDuMot(138).isEmpty());
    // Out of range asks answer empty.
    QVERIFY(t.themesDuMot(-1).isEmpty());
    QVERIFY(t.themesDuMot(kTailleCatalogue).isEmpty());
    QVERIFY(t.motsDuTheme(u"outils").isEmpty());
    QVERIFY(!t.theme(u"outils"));
}

// Definitions after the words, lines out of index order, a repeated code and CRLF endings
// still give each theme its words in catalogue order.
void TestThemes::readerAcceptsLinesInAnyOrder()
{
    const Themes t = Themes::lis("# comment\r\n"
                                 "451\tpomme\tmanger,fruits,fruits\r\n"
                                 "14\tananas\tfruits\r\n"
                                 "\r\n"
                                 "fruits\tLes fruits\r\n"
                                 "manger\tÀ manger\r\n");
    QCOMPARE(t.liste().size(), 2);
    QCOMPARE(t.liste()[1].nom, u"À manger"_qs);
    // 451 is read before 14 and names fruits twice, yet it is listed once and after 14.
    QCOMPARE(t.motsDuTheme(u"fruits"), (QList<int>{14, 451}));
    QCOMPARE(t.themesDuMot(451), (QStringList{u"fruits"_qs, u"manger"_qs}));
    // Empty input gives an empty table.
    QCOMPARE(Themes::lis({}).liste().size(), 0);
}

// Only resources and text are used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestThemes)
#include "tst_themes.moc"
