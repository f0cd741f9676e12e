// The pixel art as the game draws it: sizes, cell layout, palettes and the joins of the
// handwritten set, built from the same embedded masters as the program.
#include "assets/XpmEmbarques.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QTest>

#include <array>
#include <vector>

namespace {

constexpr int GlyphW = 12;
constexpr int GlyphH = 29;
constexpr int Glyphs = 44;
constexpr int Dash = 26;
constexpr int Blank = 27;
constexpr int Apostrophe = 28;
constexpr int Hyphen = 29;
constexpr int FirstAccented = 30;

constexpr QRgb GlyphBackground = qRgb(87, 255, 255);

// Cells 30..43 in order, with the plain letter each is built on.
constexpr std::array<char, 14> AccentBase = {'a', 'a', 'e', 'e', 'e', 'e', 'i', 'i',
                                             'o', 'o', 'u', 'u', 'u', 'c'};
constexpr int Cedilla = 43;
// Cells 30..42 whose accent is a diaeresis (ë ï ö ü), which starts one row lower.
bool isDiaeresis(int cell)
{
    return cell == 35 || cell == 37 || cell == 39 || cell == 42;
}

QImage load(const QString &path)
{
    QImage img = imageEmbarquee(path.toStdString());
    if (!img.isNull())
        img = img.convertToFormat(QImage::Format_ARGB32);
    return img;
}

QSet<QRgb> coloursOf(const QImage &img, QRect r = {})
{
    if (r.isNull())
        r = img.rect();
    QSet<QRgb> s;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            s.insert(img.pixel(x, y));
    return s;
}

// One 12 x 29 cell of a glyph strip.
struct Cell {
    QImage img;
    int index;
    QRgb ink;

    bool inked(int x, int y) const { return img.pixel(x, GlyphH * index + y) == ink; }
    QRgb at(int x, int y) const { return img.pixel(x, GlyphH * index + y); }
    int topRow() const
    {
        for (int y = 0; y < GlyphH; ++y)
            for (int x = 0; x < GlyphW; ++x)
                if (inked(x, y))
                    return y;
        return -1;
    }
    int bottomRow() const
    {
        for (int y = GlyphH - 1; y >= 0; --y)
            for (int x = 0; x < GlyphW; ++x)
                if (inked(x, y))
                    return y;
        return -1;
    }
    bool sameRows(const Cell &o, int from, int to) const
    {
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < GlyphW; ++x)
                if (at(x, y) != o.at(x, y))
                    return false;
        return true;
    }
};

// The ink pixels 8-connected to (x, y) inside one cell.
QSet<int> strokeFrom(const Cell &c, int x, int y)
{
    QSet<int> seen;
    std::vector<QPoint> todo{{x, y}};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.x() >= GlyphW || p.y() < 0 || p.y() >= GlyphH || !c.inked(p.x(), p.y()))
            continue;
        if (seen.contains(p.y() * GlyphW + p.x()))
            continue;
        seen.insert(p.y() * GlyphW + p.x());
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                todo.push_back({p.x() + dx, p.y() + dy});
    }
    return seen;
}

const QString AlphabetPath = QStringLiteral("glyphs/Alphabet.xpm");
const QRgb AlphabetInk = qRgb(87, 87, 255);

// Where the joined letters meet their neighbours: rows inked on column 0 and on column 11.
struct Join {
    std::vector<int> in;
    std::vector<int> out;
};

Join joinOf(char letter)
{
    switch (letter) {
    case 'b':
    case 'v':
        return {{17}, {17}};
    case 'w':
        return {{17}, {16}};
    case 'd':
        return {{16}, {18}};
    case 'r':
        return {{16, 17}, {18}};
    case 'm':
        return {{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {18}};
    default:
        return {{17}, {18}};
    }
}

char letterOfCell(int cell)
{
    return cell < 26 ? char('a' + cell) : AccentBase[cell - FirstAccented];
}

// Every cell that holds a joined letter: a..z and the accented letters.
std::vector<int> letterCells()
{
    std::vector<int> v;
    for (int i = 0; i < 26; ++i)
        v.push_back(i);
    for (int i = FirstAccented; i < Glyphs; ++i)
        v.push_back(i);
    return v;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void everyMasterIsEmbedded();
    void everyPictureHasItsSize_data();
    void everyPictureHasItsSize();

    void glyphSetsUseExactlyTheirColours_data();
    void glyphSetsUseExactlyTheirColours();
    void dashIsTheBarUnderTheWritingLine_data();
    void dashIsTheBarUnderTheWritingLine();
    void lettersStandOnTheWritingLine_data();
    void lettersStandOnTheWritingLine();
    void accentsSitOverAnUnchangedLetter_data();
    void accentsSitOverAnUnchangedLetter();
    void apostropheAndHyphenHaveTheirPlaces_data();
    void apostropheAndHyphenHaveTheirPlaces();
    void printAndCapitalsKeepTheirRightColumnEmpty_data();
    void printAndCapitalsKeepTheirRightColumnEmpty();
    void capitalsShowAccentedLettersPlain();

    void joinedLettersEnterAndLeaveOnTheirRows_data();
    void joinedLettersEnterAndLeaveOnTheirRows();
    void joinedLettersAreOneStrokeFromEntryToExit_data();
    void joinedLettersAreOneStrokeFromEntryToExit();
    void joinedLettersTouchEveryNeighbour();

    void keysHaveTheirBevels_data();
    void keysHaveTheirBevels();
    void iconsCarryTheirColours_data();
    void iconsCarryTheirColours();

    void buttonPlatesAreRaisedAndPressed_data();
    void buttonPlatesAreRaisedAndPressed();

    void applicationIconStandsOnATransparentGround();
    void digitsFitTheTextCell();
};

// Every file loads from the resources at its size; all but the application icon are fully
// opaque (the game paints them over what was there), and the palettes fit their formats.
// Every XPM master of the source tree is compiled in, under its path; no other path is.
void TestAssets::everyMasterIsEmbedded()
{
    const QDir assets(QDir::cleanPath(QStringLiteral(VISTALOU_TEST_DATA "/../../assets")));
    QDirIterator it(assets.path(), {QStringLiteral("*.xpm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int masters = 0;
    while (it.hasNext()) {
        const QString path = assets.relativeFilePath(it.next());
        QVERIFY2(!imageEmbarquee(path.toStdString()).isNull(), qPrintable(path));
        ++masters;
    }
    QCOMPARE(masters, 20);
    for (const char *other : {"", "glyphs", "glyphs/Alphabet", "glyphs/alphabet.xpm",
                              ":/assets/glyphs/Alphabet.xpm", "catalogue.txt"})
        QVERIFY2(imageEmbarquee(other).isNull(), other);
}

void TestAssets::everyPictureHasItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<int>("maxColours");

    for (const char *set : {"Alphabet", "AlphaMin", "AlphaMaj"})
        QTest::newRow(set) << QStringLiteral("glyphs/%1.xpm").arg(set)
                           << QSize(GlyphW, GlyphH * Glyphs) << true << 3;
    QTest::newRow("Touches") << QStringLiteral("icons/Touches.xpm") << QSize(33, 32 * 6)
                             << true << 256;
    const struct {
        const char *name;
        int w;
    } designs[] = {{"logo", 98},  {"aide", 36},     {"quitter", 36}, {"outils", 63},
                   {"plumerac", 98}, {"ok", 36}, {"annul", 36}};
    for (const auto &d : designs)
        for (const char *state : {"up", "down"}) {
            const QString name = QStringLiteral("%1_%2").arg(d.name, state);
            QTest::newRow(qPrintable(name))
                << QStringLiteral("buttons/%1.xpm").arg(name) << QSize(d.w, 36) << true
                << 256;
        }
    QTest::newRow("icon") << QStringLiteral("icon/vistalou.xpm") << QSize(32, 32) << false
                          << 16;
}

void TestAssets::everyPictureHasItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, opaque);
    QFETCH(int, maxColours);

    const QImage img = load(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QCOMPARE(img.size(), size);
    const QSet<QRgb> colours = coloursOf(img);
    QVERIFY2(colours.size() <= maxColours, qPrintable(QString::number(colours.size())));
    if (opaque)
        for (QRgb c : colours)
            QCOMPARE(qAlpha(c), 255);
}

// Each glyph set is three colours: background, ink and dash. Letters use only background and
// ink and every one of them shows; the dash colour appears nowhere but in the dash cell.
void TestAssets::glyphSetsUseExactlyTheirColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("ink");
    QTest::addColumn<uint>("dash");
    QTest::newRow("Alphabet") << AlphabetPath << uint(AlphabetInk) << uint(qRgb(255, 87, 87));
    QTest::newRow("AlphaMin") << QStringLiteral("glyphs/AlphaMin.xpm")
                              << uint(qRgb(255, 87, 87)) << uint(qRgb(87, 87, 255));
    QTest::newRow("AlphaMaj") << QStringLiteral("glyphs/AlphaMaj.xpm")
                              << uint(qRgb(171, 3, 171)) << uint(qRgb(3, 171, 3));
}

void TestAssets::glyphSetsUseExactlyTheirColours()
{
    QFETCH(QString, path);
    QFETCH(uint, ink);
    QFETCH(uint, dash);
    const QImage img = load(path);
    QCOMPARE(coloursOf(img), (QSet<QRgb>{GlyphBackground, ink, dash}));
    for (int i = 0; i < Glyphs; ++i) {
        const QSet<QRgb> cell = coloursOf(img, QRect(0, GlyphH * i, GlyphW, GlyphH));
        if (i == Dash)
            QCOMPARE(cell, (QSet<QRgb>{GlyphBackground, dash}));
        else if (i == Blank)
            QCOMPARE(cell, QSet<QRgb>{GlyphBackground});
        else
            QVERIFY2(cell == (QSet<QRgb>{GlyphBackground, ink}), qPrintable(QString::number(i)));
    }
}

// The dash is exactly the bar of rows 21-22, columns 1-10, so that it marks the foot of a
// hidden letter and a letter drawn over it leaves no trace.
void TestAssets::dashIsTheBarUnderTheWritingLine_data()
{
    glyphSetsUseExactlyTheirColours_data();
}

void TestAssets::dashIsTheBarUnderTheWritingLine()
{
    QFETCH(QString, path);
    QFETCH(uint, dash);
    const Cell c{load(path), Dash, dash};
    for (int y = 0; y < GlyphH; ++y)
        for (int x = 0; x < GlyphW; ++x) {
            const bool bar = (y == 21 || y == 22) && x >= 1 && x <= 10;
            QVERIFY2(c.at(x, y) == (bar ? dash : GlyphBackground),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
}

// Letters without a descender end on row 20, the writing line; descenders go below it and
// no further than the set's lowest row; nothing rises above the set's top row.
void TestAssets::lettersStandOnTheWritingLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("ink");
    QTest::addColumn<QString>("descenders");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("Alphabet") << AlphabetPath << uint(AlphabetInk) << QStringLiteral("fgjpqyz")
                              << 28 << 0;
    QTest::newRow("AlphaMin") << QStringLiteral("glyphs/AlphaMin.xpm")
                              << uint(qRgb(255, 87, 87)) << QStringLiteral("gjpqy") << 24 << 9;
    QTest::newRow("AlphaMaj") << QStringLiteral("glyphs/AlphaMaj.xpm")
                              << uint(qRgb(171, 3, 171)) << QStringLiteral("q") << 21 << 9;
}

void TestAssets::lettersStandOnTheWritingLine()
{
    QFETCH(QString, path);
    QFETCH(uint, ink);
    QFETCH(QString, descenders);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const QImage img = load(path);
    int deepest = 0;
    for (int i = 0; i < 26; ++i) {
        const Cell c{img, i, ink};
        const QByteArray letter(1, char('a' + i));
        if (descenders.contains(QLatin1Char(letter[0]))) {
            QVERIFY2(c.bottomRow() > 20 && c.bottomRow() <= lowest, letter);
            deepest = std::max(deepest, c.bottomRow());
        } else {
            QVERIFY2(c.bottomRow() == 20, letter);
        }
        QVERIFY2(c.topRow() >= highest, letter);
    }
    QCOMPARE(deepest, lowest);
}

// An accented letter is its plain letter with the accent above the body, starting on the
// set's accent row (one lower for a diaeresis); the cedilla hangs under c down to row 23.
void TestAssets::accentsSitOverAnUnchangedLetter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("ink");
    QTest::addColumn<int>("bodyTop");
    QTest::addColumn<int>("accentTop");
    QTest::newRow("Alphabet") << AlphabetPath << uint(AlphabetInk) << 11 << 6;
    QTest::newRow("AlphaMin") << QStringLiteral("glyphs/AlphaMin.xpm")
                              << uint(qRgb(255, 87, 87)) << 12 << 8;
}

void TestAssets::accentsSitOverAnUnchangedLetter()
{
    QFETCH(QString, path);
    QFETCH(uint, ink);
    QFETCH(int, bodyTop);
    QFETCH(int, accentTop);
    const QImage img = load(path);
    for (int i = FirstAccented; i < Glyphs; ++i) {
        const Cell accented{img, i, ink};
        const Cell plain{img, AccentBase[i - FirstAccented] - 'a', ink};
        const QByteArray what = QByteArray::number(i);
        if (i == Cedilla) {
            QVERIFY2(accented.sameRows(plain, 0, 20), what);
            QCOMPARE(accented.bottomRow(), 23);
            continue;
        }
        QVERIFY2(accented.sameRows(plain, bodyTop, GlyphH - 1), what);
        QVERIFY2(!accented.sameRows(plain, 0, bodyTop - 1), what);
        QVERIFY2(accented.topRow() == accentTop + (isDiaeresis(i) ? 1 : 0), what);
    }
}

// The apostrophe and the hyphen stand on their own rows in each set.
void TestAssets::apostropheAndHyphenHaveTheirPlaces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("ink");
    QTest::addColumn<int>("apostropheTop");
    QTest::addColumn<int>("apostropheBottom");
    QTest::addColumn<int>("hyphenRow");
    QTest::addColumn<int>("hyphenLeft");
    QTest::addColumn<int>("hyphenRight");
    QTest::newRow("Alphabet") << AlphabetPath << uint(AlphabetInk) << 2 << 5 << 15 << 3 << 7;
    QTest::newRow("AlphaMin") << QStringLiteral("glyphs/AlphaMin.xpm")
                              << uint(qRgb(255, 87, 87)) << 9 << 11 << 16 << 3 << 8;
    QTest::newRow("AlphaMaj") << QStringLiteral("glyphs/AlphaMaj.xpm")
                              << uint(qRgb(171, 3, 171)) << 9 << 12 << 17 << 3 << 8;
}

void TestAssets::apostropheAndHyphenHaveTheirPlaces()
{
    QFETCH(QString, path);
    QFETCH(uint, ink);
    QFETCH(int, apostropheTop);
    QFETCH(int, apostropheBottom);
    QFETCH(int, hyphenRow);
    QFETCH(int, hyphenLeft);
    QFETCH(int, hyphenRight);
    const QImage img = load(path);
    const Cell apostrophe{img, Apostrophe, ink};
    QCOMPARE(apostrophe.topRow(), apostropheTop);
    QCOMPARE(apostrophe.bottomRow(), apostropheBottom);
    const Cell hyphen{img, Hyphen, ink};
    for (int y = 0; y < GlyphH; ++y)
        for (int x = 0; x < GlyphW; ++x)
            QCOMPARE(hyphen.inked(x, y), y == hyphenRow && x >= hyphenLeft && x <= hyphenRight);
}

// Print letters and capitals leave column 11 empty, so that neighbours never touch.
void TestAssets::printAndCapitalsKeepTheirRightColumnEmpty_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("AlphaMin") << QStringLiteral("glyphs/AlphaMin.xpm");
    QTest::newRow("AlphaMaj") << QStringLiteral("glyphs/AlphaMaj.xpm");
}

void TestAssets::printAndCapitalsKeepTheirRightColumnEmpty()
{
    QFETCH(QString, path);
    const QImage img = load(path);
    for (int y = 0; y < img.height(); ++y)
        QVERIFY2(img.pixel(GlyphW - 1, y) == GlyphBackground, qPrintable(QString::number(y)));
}

// The capitals' cells 30..43 show the plain capital: no accent, no cedilla.
void TestAssets::capitalsShowAccentedLettersPlain()
{
    const QImage img = load(QStringLiteral("glyphs/AlphaMaj.xpm"));
    const QRgb ink = qRgb(171, 3, 171);
    for (int i = FirstAccented; i < Glyphs; ++i) {
        const Cell accented{img, i, ink};
        const Cell plain{img, AccentBase[i - FirstAccented] - 'a', ink};
        QVERIFY2(accented.sameRows(plain, 0, GlyphH - 1), qPrintable(QString::number(i)));
    }
}

// Each joined letter enters on column 0 and leaves on column 11 at its rows, so that a name
// drawn at the pitch of 12 reads as one line.
void TestAssets::joinedLettersEnterAndLeaveOnTheirRows_data()
{
    QTest::addColumn<int>("cell");
    for (int i : letterCells())
        QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(i).arg(QLatin1Char(letterOfCell(i)))))
            << i;
}

void TestAssets::joinedLettersEnterAndLeaveOnTheirRows()
{
    QFETCH(int, cell);
    const Cell c{load(AlphabetPath), cell, AlphabetInk};
    const Join j = joinOf(letterOfCell(cell));
    for (int y : j.in)
        QVERIFY2(c.inked(0, y), qPrintable(QStringLiteral("in %1").arg(y)));
    for (int y : j.out)
        QVERIFY2(c.inked(GlyphW - 1, y), qPrintable(QStringLiteral("out %1").arg(y)));
}

// The pen goes from the entry to the exit without lifting: a gap inside a letter would
// break the word there.
void TestAssets::joinedLettersAreOneStrokeFromEntryToExit_data()
{
    joinedLettersEnterAndLeaveOnTheirRows_data();
}

void TestAssets::joinedLettersAreOneStrokeFromEntryToExit()
{
    QFETCH(int, cell);
    const Cell c{load(AlphabetPath), cell, AlphabetInk};
    const Join j = joinOf(letterOfCell(cell));
    const QSet<int> stroke = strokeFrom(c, 0, j.in.back());
    QVERIFY(stroke.contains(j.out.front() * GlyphW + GlyphW - 1));
}

// Any two joined letters side by side meet: some ink of the left one on column 11 touches
// (8-connected) some ink of the right one on column 0 near the writing line.
void TestAssets::joinedLettersTouchEveryNeighbour()
{
    const QImage img = load(AlphabetPath);
    const auto cells = letterCells();
    for (int l : cells)
        for (int r : cells) {
            const Cell left{img, l, AlphabetInk};
            const Cell right{img, r, AlphabetInk};
            bool meet = false;
            for (int y = 14; y <= 20 && !meet; ++y)
                for (int dy = -1; dy <= 1 && !meet; ++dy)
                    meet = left.inked(GlyphW - 1, y) && right.inked(0, y + dy);
            QVERIFY2(meet, QByteArray::number(l) + ' ' + QByteArray::number(r));
        }
}

// Icons 0-3 are keys: light bevel top and left, white line, key top, orange line, darker
// bevel bottom and right, each band where it belongs; icons 4 and 5 stand on light cyan.
void TestAssets::keysHaveTheirBevels_data()
{
    QTest::addColumn<int>("icon");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("key %1").arg(i))) << i;
}

void TestAssets::keysHaveTheirBevels()
{
    QFETCH(int, icon);
    const QImage img = load(QStringLiteral("icons/Touches.xpm"));
    const int top = 32 * icon;
    const QRgb light = qRgb(255, 255, 127), dark = qRgb(255, 159, 127), white = qRgb(255, 255, 255),
               orange = qRgb(255, 127, 3), key = qRgb(255, 223, 127);
    // Along the middle of each side, from the edge inwards.
    for (int d = 0; d < 3; ++d) {
        QCOMPARE(img.pixel(d, top + 16), light);
        QCOMPARE(img.pixel(16, top + d), light);
        QCOMPARE(img.pixel(32 - d, top + 16), dark);
        QCOMPARE(img.pixel(16, top + 31 - d), dark);
    }
    QCOMPARE(img.pixel(3, top + 16), white);
    QCOMPARE(img.pixel(16, top + 3), white);
    QCOMPARE(img.pixel(29, top + 16), orange);
    QCOMPARE(img.pixel(16, top + 28), orange);
    for (const QPoint p : {QPoint(4, 4), QPoint(28, 4), QPoint(4, 27), QPoint(28, 27)})
        QCOMPARE(img.pixel(p.x(), top + p.y()), key);
}

// Each icon shows the colours that make it recognisable.
void TestAssets::iconsCarryTheirColours_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QList<uint>>("colours");
    const uint lightRed = qRgb(255, 87, 87), black = qRgb(0, 0, 0);
    QTest::newRow("Echap") << 0 << QList<uint>{lightRed};
    QTest::newRow("question mark") << 1 << QList<uint>{lightRed};
    QTest::newRow("frowning") << 2 << QList<uint>{lightRed, black};
    QTest::newRow("smiling") << 3 << QList<uint>{uint(qRgb(87, 255, 87)), black};
    QTest::newRow("rosette") << 4 << QList<uint>{uint(qRgb(255, 255, 87)), black};
    QTest::newRow("trophy") << 5 << QList<uint>{uint(qRgb(255, 255, 87)), black};
}

void TestAssets::iconsCarryTheirColours()
{
    QFETCH(int, icon);
    QFETCH(QList<uint>, colours);
    const QImage img = load(QStringLiteral("icons/Touches.xpm"));
    const QSet<QRgb> used = coloursOf(img, QRect(0, 32 * icon, 33, 32));
    for (uint c : colours)
        QVERIFY(used.contains(c));
    if (icon >= 4)
        for (const QPoint p : {QPoint(0, 0), QPoint(32, 0), QPoint(0, 31), QPoint(32, 31)})
            QCOMPARE(img.pixel(p.x(), 32 * icon + p.y()), GlyphBackground);
}

// The up picture is a raised plate (white and light edge top-left, two-pixel shadow
// bottom-right); the down picture is pressed in (mid-grey top-left, white bottom-right, no
// shadow) with the same content one pixel lower.
void TestAssets::buttonPlatesAreRaisedAndPressed_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<uint>("plate");
    QTest::addColumn<uint>("innerShadow");
    const uint nearBlack = qRgb(7, 7, 7), darkGrey = qRgb(47, 47, 47);
    const uint violet = qRgb(103, 103, 255), amber = qRgb(255, 207, 3);
    QTest::newRow("logo") << "logo" << uint(qRgb(51, 155, 255)) << nearBlack;
    QTest::newRow("aide") << "aide" << violet << darkGrey;
    QTest::newRow("quitter") << "quitter" << violet << darkGrey;
    QTest::newRow("outils") << "outils" << violet << darkGrey;
    QTest::newRow("plumerac") << "plumerac" << 0u << nearBlack;
    QTest::newRow("ok") << "ok" << amber << darkGrey;
    QTest::newRow("annul") << "annul" << amber << darkGrey;
}

void TestAssets::buttonPlatesAreRaisedAndPressed()
{
    QFETCH(QString, design);
    QFETCH(uint, plate);
    QFETCH(uint, innerShadow);
    const QImage up = load(QStringLiteral("buttons/%1_up.xpm").arg(design));
    const QImage down = load(QStringLiteral("buttons/%1_down.xpm").arg(design));
    QVERIFY(!up.isNull() && !down.isNull());
    QCOMPARE(down.size(), up.size());
    const int w = up.width(), h = up.height();
    const QRgb white = qRgb(255, 255, 255), nearBlack = qRgb(7, 7, 7), grey = qRgb(119, 119, 119);
    if (plate)
        QCOMPARE(up.pixel(2, 2), plate);
    const QRgb face = up.pixel(2, 2);
    const auto lighter = [face](QRgb c) {
        return c != white && qRed(c) + qGreen(c) + qBlue(c) > qRed(face) + qGreen(face) + qBlue(face);
    };

    for (int y = 2; y < h - 2; ++y) {
        QCOMPARE(up.pixel(0, y), white);
        QVERIFY(lighter(up.pixel(1, y)));
        QCOMPARE(up.pixel(w - 2, y), innerShadow);
        QCOMPARE(up.pixel(w - 1, y), nearBlack);
        QCOMPARE(down.pixel(0, y), grey);
        QCOMPARE(down.pixel(w - 1, y), white);
        QVERIFY(down.pixel(w - 2, y) != nearBlack && down.pixel(w - 2, y) != innerShadow);
    }
    for (int x = 2; x < w - 2; ++x) {
        QCOMPARE(up.pixel(x, 0), white);
        QVERIFY(lighter(up.pixel(x, 1)));
        QCOMPARE(up.pixel(x, h - 2), innerShadow);
        QCOMPARE(up.pixel(x, h - 1), nearBlack);
        QCOMPARE(down.pixel(x, 0), grey);
        QCOMPARE(down.pixel(x, h - 1), white);
        QVERIFY(down.pixel(x, h - 2) != nearBlack && down.pixel(x, h - 2) != innerShadow);
    }
    // Inside the edges the pressed picture is the raised one moved down by a pixel.
    for (int y = 2; y < h - 3; ++y)
        for (int x = 2; x < w - 2; ++x)
            QVERIFY2(down.pixel(x, y + 1) == up.pixel(x, y),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

// The icon is a blue question mark: its corners and edges are transparent, the mark is
// opaque and blue.
void TestAssets::applicationIconStandsOnATransparentGround()
{
    const QImage img = load(QStringLiteral("icon/vistalou.xpm"));
    QVERIFY(img.hasAlphaChannel());
    for (int i = 0; i < 32; ++i) {
        QCOMPARE(qAlpha(img.pixel(i, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(0, i)), 0);
        QCOMPARE(qAlpha(img.pixel(i, 31)), 0);
        QCOMPARE(qAlpha(img.pixel(31, i)), 0);
    }
    int opaque = 0;
    for (QRgb c : coloursOf(img)) {
        if (qAlpha(c) == 0)
            continue;
        QCOMPARE(qAlpha(c), 255);
        QVERIFY(qBlue(c) > qRed(c) && qBlue(c) > qGreen(c));
        ++opaque;
    }
    QVERIFY(opaque >= 1);
}

// The digits 0..9 and the minus sign of the result line: blue ink on a transparent ground in
// cells of 6 x 10, nothing in the two top rows (clipped away when drawn) nor in the last
// column (the space between digits), the minus sign alone in its middle.
void TestAssets::digitsFitTheTextCell()
{
    const QImage img = load(QStringLiteral("glyphs/Chiffres.xpm"));
    QCOMPARE(img.size(), QSize(6, 110));
    for (int cell = 0; cell < 11; ++cell) {
        int encre = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 6; ++x) {
                const QRgb c = img.pixel(x, 10 * cell + y);
                if (qAlpha(c) == 0)
                    continue;
                QCOMPARE(c, qRgb(0, 0, 255));
                QVERIFY2(y >= 2 && y <= 8 && x <= 4,
                         qPrintable(QStringLiteral("cell %1 at %2,%3").arg(cell).arg(x).arg(y)));
                if (cell == 10)
                    QCOMPARE(y, 5);
                ++encre;
            }
        }
        QVERIFY(encre > 0);
    }
}

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
