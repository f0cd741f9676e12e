/*
 * Checks the embedded word list and the three functions around it: lisCatalogue turns text into
 * "name/CODE" entries, versCp1252 turns a QString into Windows-1252 bytes, and decoupeEntree cuts
 * an entry into its two halves. Some tests go through the real catalogue, the others feed small
 * inputs whose result is written out. The tests share no state, so each can run alone. Accented
 * expectations built with cp() rely on versCp1252, which has its own rows of raw bytes.
 */
#include "game/Catalogue.h"
#include "game/Cp1252.h"

#include <QSet>
#include <QTest>

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void embeddedCatalogueHasEveryEntry();
    // Qt Test finds the rows by name, the test's name plus "_data". Rename both together, or
    // QFETCH finds no data.
    void entriesOfNoteStayAtTheirIndex_data();
    void entriesOfNoteStayAtTheirIndex();
    void everyEntryIsWellFormed();
    void namesAndCodesAreUnique();
    void parsingSkipsCommentsAndBlankLines();
    void parsingConvertsToWindows1252();
    void windows1252KeepsOnlyWhatItCanWrite_data();
    void windows1252KeepsOnlyWhatItCanWrite();
    void splitCutsAtTheFirstSlash_data();
    void splitCutsAtTheFirstSlash();
};

namespace {

QByteArray cp(const char *utf8)
{
    return versCp1252(QString::fromUtf8(utf8));
}

} // namespace

// Saved games store an index: the embedded text must give exactly 608 entries.
void TestCatalogue::embeddedCatalogueHasEveryEntry()
{
    QCOMPARE(catalogueEmbarque().size(), kTailleCatalogue);
    QCOMPARE(catalogueEmbarque().first(), QByteArray("a/A"));
    QCOMPARE(catalogueEmbarque().last(), cp("zéro/ZERO"));
}

void TestCatalogue::entriesOfNoteStayAtTheirIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("entree");
    const char *lettres[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                               "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    // Position of each one-letter entry, in the order of lettres: i = 1 gives the row 34, "b/B". A
    // word added or removed under "a" shifts the other 25, so these rows show where the order
    // broke.
    const int indexLettres[26] = {0,   34,  85,  184, 200, 223, 247, 268, 285, 292, 300, 303, 328,
                                  368, 379, 392, 466, 469, 493, 535, 576, 579, 599, 601, 603, 605};
    for (int i = 0; i < 26; ++i) {
        const QByteArray e = QByteArray(lettres[i]) + '/' + QByteArray(lettres[i]).toUpper();
        QTest::addRow("letter %s", lettres[i]) << indexLettres[i] << e;
    }
    QTest::newRow("aiguille à tricoter") << 11 << cp("aiguille à tricoter/AIGTRICO");
    QTest::newRow("default word") << 100 << QByteArray("canard/CANARD");
    QTest::newRow("code not made from the name") << 140 << QByteArray("chou/CHOUX");
    QTest::newRow("dé") << 186 << cp("dé/DE");
    QTest::newRow("minitel") << 351 << QByteArray("minitel/MINITEL");
    QTest::newRow("os") << 386 << QByteArray("os/OS");
    QTest::newRow("longest name") << 446 << QByteArray("point d'interrogation/POINTINT");
    QTest::newRow("tour eiffel") << 565 << QByteArray("tour eiffel/TOUREIFF");
    QTest::newRow("un") << 577 << QByteArray("un/UN");
    QTest::newRow("underscore in code") << 130 << QByteArray("chauve souris/CHAUVE_S");
    QTest::newRow("tarte before tapis") << 540 << QByteArray("tarte/TARTE");
    QTest::newRow("last") << 607 << cp("zéro/ZERO");
}

void TestCatalogue::entriesOfNoteStayAtTheirIndex()
{
    QFETCH(int, index);
    QFETCH(QByteArray, entree);
    QCOMPARE(catalogueEmbarque().at(index), entree);
}

// Names are what the glyph sets can draw, codes what picture file names hold.
void TestCatalogue::everyEntryIsWellFormed()
{
    // Held in Windows-1252, where each accented letter is one byte, so the test below can go byte
    // by byte. A name with a letter outside this list, such as ô, fails.
    const QByteArray permis = cp("abcdefghijklmnopqrstuvwxyzàâçèéêëîû '-");
    qsizetype plusLong = 0;
    for (const QByteArray &e : catalogueEmbarque()) {
        QCOMPARE(e.count('/'), 1);
        const EntreeCatalogue d = decoupeEntree(e);
        QVERIFY2(d.Nom.size() >= 1 && d.Nom.size() <= 21, e.constData());
        for (char c : d.Nom)
            QVERIFY2(permis.contains(c), e.constData());
        QVERIFY2(!d.Nom.startsWith(' ') && !d.Nom.endsWith(' ') && !d.Nom.contains("  "), e.constData());
        QVERIFY2(d.CodeImage.size() >= 1 && d.CodeImage.size() <= 8, e.constData());
        for (char c : d.CodeImage)
            QVERIFY2((c >= 'A' && c <= 'Z') || c == '_', e.constData());
        // Catches a code that is too long: decoupeEntree cuts codes to 8, so the size check above
        // cannot. "x/ABCDEFGHIJ" would come back as "x/ABCDEFGH" and differ from the entry.
        QCOMPARE(d.Nom + '/' + d.CodeImage, e);
        plusLong = qMax(plusLong, d.Nom.size());
    }
    // The limit of 21 is reached, by "point d'interrogation". An empty catalogue would skip the
    // loop and fail here with 0.
    QCOMPARE(plusLong, 21);
}

void TestCatalogue::namesAndCodesAreUnique()
{
    QSet<QByteArray> noms, codes;
    for (const QByteArray &e : catalogueEmbarque()) {
        const EntreeCatalogue d = decoupeEntree(e);
        // Both lookups come before the inserts, or each entry would find itself.
        QVERIFY2(!noms.contains(d.Nom), e.constData());
        QVERIFY2(!codes.contains(d.CodeImage), e.constData());
        noms.insert(d.Nom);
        codes.insert(d.CodeImage);
    }
}

void TestCatalogue::parsingSkipsCommentsAndBlankLines()
{
    // Mixes both line endings, a blank line, a comment that holds a slash, and a last line with no
    // line ending.
    const QList<QByteArray> entrees = lisCatalogue("# comment\r\na/A\r\n\nb/B\n# c/C\nd/D");
    QCOMPARE(entrees, (QList<QByteArray>{"a/A", "b/B", "d/D"}));
    QVERIFY(lisCatalogue("").isEmpty());
}

// The engine compares single Windows-1252 bytes with typed keys.
void TestCatalogue::parsingConvertsToWindows1252()
{
    // The literal is split because a hex escape takes in the hex digits after it: unsplit, the c
    // of "che" would join \xaa.
    const QList<QByteArray> entrees = lisCatalogue("b\xc3\xaa" "che/BECHE\n\xc3\xa0/A\n");
    QCOMPARE(entrees, (QList<QByteArray>{"b\xea" "che/BECHE", "\xe0/A"}));
}

void TestCatalogue::windows1252KeepsOnlyWhatItCanWrite_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("ascii") << QStringLiteral("a z/~") << QByteArray("a z/~");
    QTest::newRow("latin-1") << QStringLiteral("\u00e9\u00ff\u00a0") << QByteArray("\xe9\xff\xa0");
    QTest::newRow("0x80..0x9f") << QStringLiteral("\u20ac\u0153\u0178\u0081")
                                << QByteArray("\x80\x9c\x9f\x81");
    // Bytes 0x80 and 0x9c already stand for € and œ, so the control characters with those numbers
    // are dropped. U+0081 in the row above has no such rival and passes through.
    QTest::newRow("control 0x80, 0x9c") << QStringLiteral("a\u0080\u009cb") << QByteArray("ab");
    QTest::newRow("past latin-1") << QStringLiteral("a\u0100\u4e2db") << QByteArray("ab");
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b") << QByteArray("ab");
    // Built from QChar because a literal cannot name half a pair. The b after the first half must
    // survive.
    QTest::newRow("lone surrogates") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")
                                         + QChar(0xDE00)) << QByteArray("ab");
}

void TestCatalogue::windows1252KeepsOnlyWhatItCanWrite()
{
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    QCOMPARE(versCp1252(texte), octets);
}

void TestCatalogue::splitCutsAtTheFirstSlash_data()
{
    QTest::addColumn<QByteArray>("entree");
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("plain") << QByteArray("canard/CANARD") << QByteArray("canard") << QByteArray("CANARD");
    QTest::newRow("spaces and accent") << cp("aiguille à tricoter/AIGTRICO") << cp("aiguille à tricoter")
                                       << QByteArray("AIGTRICO");
    QTest::newRow("code cut to 8") << QByteArray("x/ABCDEFGHIJ") << QByteArray("x") << QByteArray("ABCDEFGH");
    QTest::newRow("second slash is code") << QByteArray("a/B/C") << QByteArray("a") << QByteArray("B/C");
    // A null and an empty QByteArray compare equal, so this row accepts either.
    QTest::newRow("empty code") << QByteArray("a/") << QByteArray("a") << QByteArray();
    QTest::newRow("no slash") << QByteArray("abc") << QByteArray("abc") << QByteArray();
}

void TestCatalogue::splitCutsAtTheFirstSlash()
{
    QFETCH(QByteArray, entree);
    QFETCH(QByteArray, nom);
    QFETCH(QByteArray, code);
    const EntreeCatalogue d = decoupeEntree(entree);
    QCOMPARE(d.Nom, nom);
    QCOMPARE(d.CodeImage, code);
}

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
