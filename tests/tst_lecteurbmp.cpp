/*
 * Builds BMP files in memory, decodes them with decodeBmp and compares the result, pixel by pixel
 * or by error code, with pictures computed apart from the file bytes. A Bmp value holds the header
 * fields, lignes() packs the pixels, and octets() serialises the whole, so a test can change a
 * field between the two steps. The expected image comes from the same pixel functions through
 * image(), and for variants marked so, Qt's own reader gives a second reference. The last tests
 * write real files into temporary folders to exercise chargeBmp and trouveFichier.
 */
#include "game/LecteurBmp.h"
#include "SansPrivileges.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// Appends the low 16 bits of v, low byte first as BMP stores its numbers; higher bits are dropped.
// A negative size converted to uint32_t therefore keeps its two's complement form: -7 becomes F9
// FF.
void ecrit16(QByteArray &o, uint32_t v)
{
    o.append(char(v & 0xFF));
    o.append(char((v >> 8) & 0xFF));
}

// Low half first, so 0x12345678 comes out as 78 56 34 12.
void ecrit32(QByteArray &o, uint32_t v)
{
    ecrit16(o, v & 0xFFFF);
    ecrit16(o, v >> 16);
}

// A BMP file put together field by field, so that a test can get any one field wrong.
struct Bmp {
    uint32_t tailleEntete = 40;  // 12, 40, 52, 56, 108 or 124
    int32_t largeur = 0;
    int32_t hauteur = 0;         // negative: top-down
    uint16_t bpp = 24;
    uint32_t compression = 0;
    QList<QRgb> palette;
    std::optional<uint32_t> couleursUtilisees;  // biClrUsed; by default the palette's size
    QList<uint32_t> masques;                    // in the header, or after a 40-byte one
    std::optional<uint32_t> offBits;            // by default right after the palette
    std::optional<uint32_t> tailleImage;        // biSizeImage; by default the data's size
    // Appended as it is: nothing checks it against largeur, hauteur or bpp, which is what lets a
    // test claim a size that the data doesn't have.
    QByteArray donnees;

    // Writes the fields in file order, with zeros for the file size (byte 2) and the data offset
    // (byte 10), then fills both in once the lengths are known. The defaults are worked out here
    // and not when a field is set, so replacing the palette after indexe() also moves biClrUsed
    // and the offset.
    QByteArray octets() const
    {
        QByteArray o("BM");
        ecrit32(o, 0);
        ecrit32(o, 0);
        ecrit32(o, 0);
        ecrit32(o, tailleEntete);
        // The 12-byte core header has 16-bit sizes and no compression, colour count or masks, so
        // those fields of the struct are ignored here.
        if (tailleEntete == 12) {
            ecrit16(o, uint32_t(largeur));
            ecrit16(o, uint32_t(hauteur));
            ecrit16(o, 1);
            ecrit16(o, bpp);
        } else {
            ecrit32(o, uint32_t(largeur));
            ecrit32(o, uint32_t(hauteur));
            ecrit16(o, 1);
            ecrit16(o, bpp);
            ecrit32(o, compression);
            ecrit32(o, tailleImage.value_or(uint32_t(donnees.size())));
            ecrit32(o, 2835);
            ecrit32(o, 2835);
            ecrit32(o, couleursUtilisees.value_or(uint32_t(palette.size())));
            ecrit32(o, 0);
            // Masks inside the header: none at 40 bytes, three at 52, four from 56 up. Masks that
            // the test didn't give are written as 0.
            for (int i = 0; 40 + 4 * i < int(tailleEntete) && i < 4; ++i)
                ecrit32(o, i < masques.size() ? masques[i] : 0);
            // Fills the rest of the larger headers with zeros up to 14 + tailleEntete. With 108
            // bytes, 70 are written by now and 52 are added; with 40 the header is already
            // complete and nothing is added.
            o.append(QByteArray(14 + tailleEntete - o.size(), '\0'));
            // After a 40-byte header the masks lie between header and palette, and push the data
            // offset along: three masks move it from 54 to 66.
            if (tailleEntete == 40) {
                for (uint32_t m : masques)
                    ecrit32(o, m);
            }
        }
        // Palette entries are stored blue, green, red, with a fourth zero byte except after the
        // core header, where an entry takes 3 bytes.
        for (QRgb c : palette) {
            o.append(char(qBlue(c)));
            o.append(char(qGreen(c)));
            o.append(char(qRed(c)));
            if (tailleEntete != 12)
                o.append('\0');
        }
        // An offset beyond the bytes written so far gets filler up to it, so the data really
        // starts there. A smaller one, such as 0 or 30, changes the field alone and the data still
        // follows the palette.
        if (offBits) {
            if (*offBits > uint32_t(o.size()))
                o.append(QByteArray(*offBits - o.size(), '\x5A'));  // junk in the gap
            // The four bytes are copied in the machine's own order, which is the file's order on a
            // little-endian host.
            o.replace(10, 4, QByteArray(reinterpret_cast<const char *>(&*offBits), 4));
        } else {
            const uint32_t ici = uint32_t(o.size());
            o.replace(10, 4, QByteArray(reinterpret_cast<const char *>(&ici), 4));
        }
        o.append(donnees);
        // Taken after the pixel data is appended, so the size field covers the whole file.
        const uint32_t total = uint32_t(o.size());
        o.replace(2, 4, QByteArray(reinterpret_cast<const char *>(&total), 4));
        return o;
    }
};

using Valeur = std::function<uint32_t(int x, int y)>;
using Couleur = std::function<QRgb(int x, int y)>;

// Rows as stored: valeur(x, y) on bpp bits (y from the top), each row padded to 4 bytes.
QByteArray lignes(int largeur, int hauteur, int bpp, bool hautEnBas, const Valeur &valeur)
{
    // Row r is the position in the file and y the row of the picture. Bottom-up storage with 7
    // rows puts y = 6 first; top-down makes them equal.
    QByteArray o;
    for (int r = 0; r < hauteur; ++r) {
        const int y = hautEnBas ? r : hauteur - 1 - r;
        QByteArray ligne;
        // Below 8 bits the leftmost pixel takes the highest bits of the byte. The value must fit
        // in bpp bits, or it would spill into its neighbour, and bpp must divide 8 for the count
        // to hit exactly 8; 1 and 4 are the depths used.
        if (bpp < 8) {
            unsigned acc = 0;
            int bits = 0;
            for (int x = 0; x < largeur; ++x) {
                acc = (acc << bpp) | valeur(x, y);
                bits += bpp;
                if (bits == 8) {
                    ligne.append(char(acc));
                    acc = 0;
                    bits = 0;
                }
            }
            // A last, partly filled byte keeps its pixels at the top: 13 pixels at 1 bit leave 5
            // bits, shifted up by 3.
            if (bits)
                ligne.append(char(acc << (8 - bits)));
        } else {
            // Whole-byte pixels go out low byte first, so a 24-bit value 0xRRGGBB is stored as
            // blue, green, red.
            for (int x = 0; x < largeur; ++x) {
                const uint32_t v = valeur(x, y);
                for (int i = 0; i < bpp / 8; ++i)
                    ligne.append(char((v >> (8 * i)) & 0xFF));
            }
        }
        // With 13 pixels, 1 bit gives 2 bytes padded to 4, 8 bits gives 13 padded to 16, and 24
        // bits gives 39 padded to 40.
        while (ligne.size() % 4)
            ligne.append('\0');
        o += ligne;
    }
    return o;
}

// Builds an expected picture, top row first. The alpha byte is forced to FF because Format_RGB32
// holds opaque 0xffRRGGBB pixels.
QImage image(int largeur, int hauteur, const Couleur &couleur)
{
    QImage im(largeur, hauteur, QImage::Format_RGB32);
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            im.setPixel(x, y, couleur(x, y) | 0xFF000000);
    return im;
}

// A fixed formula per entry, so palette(16) is the start of palette(20), which the biClrUsed test
// relies on. Up to 256 entries the red values are all different, since 37 is odd, so a wrong index
// shows up as a wrong colour. Entry 0 is (11, 17, 200), not black, which tells colour 0 from an
// unset pixel.
QList<QRgb> palette(int n)
{
    QList<QRgb> p;
    for (int i = 0; i < n; ++i)
        p.append(qRgb((i * 37 + 11) % 256, (i * 91 + 17) % 256, (i * 53 + 200) % 256));
    return p;
}

// Grids of palette indices, top row first, for the RLE cases.
QImage grille(const QList<QList<int>> &indices, const QList<QRgb> &pal)
{
    // The first row gives the width, so all rows must be as long. An index beyond the palette
    // counts as black.
    return image(int(indices[0].size()), int(indices.size()),
                 [&](int x, int y) { return indices[y][x] < pal.size() ? pal[indices[y][x]] : qRgb(0, 0, 0); });
}

// Narrow channels repeat their bits up to 8: 5-bit 31 is 255.
uint32_t de5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}

// Same idea for 6 bits, where the top 2 bits fill the gap: 63 gives 252 + 3 = 255, and 9 gives 36.
uint32_t de6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}

constexpr int kL = 13;  // odd sizes exercise the bit packing and the row padding
constexpr int kH = 7;

// Palette index of a pixel, always below n. With n = 2 it is a checkerboard; with 256 the highest
// index on the 13 x 7 picture is 162, at the bottom right corner.
uint32_t motif(int x, int y, int n)
{
    return uint32_t(x * 7 + y * 13) % uint32_t(n);
}

// Reference colour for the direct formats. Within 13 x 7, red reaches 228 and green 222 without
// wrapping; blue mixes x and y and is reduced modulo 256. Red depends on x alone and green on y
// alone, so a mirrored or shifted row is visible.
QRgb couleur24(int x, int y)
{
    return qRgb(x * 19, y * 37, (x * y * 5 + 3) % 256);
}

// Palette picture of 13 x 7. The indices go through lignes() here and are fixed from then on: a
// test that later swaps the palette keeps the same data and changes just the header and the
// colours.
Bmp indexe(int bpp, int couleurs, bool hautEnBas = false, uint32_t entete = 40)
{
    Bmp b;
    b.tailleEntete = entete;
    b.largeur = kL;
    // A negative height tells the decoder that the top row comes first; lignes() gets the same
    // flag, so both sides agree.
    b.hauteur = hautEnBas ? -kH : kH;
    b.bpp = uint16_t(bpp);
    b.palette = palette(couleurs);
    b.donnees = lignes(kL, kH, bpp, hautEnBas, [=](int x, int y) { return motif(x, y, couleurs); });
    return b;
}

// What indexe() should decode to. couleurs drives the indices, couleursPalette the number of
// colours present, with -1 meaning the same number. With (5, 3) the indices run from 0 to 4 and
// those of 3 and 4 become black.
QImage indexeAttendue(int couleurs, int couleursPalette = -1)
{
    const QList<QRgb> p = palette(couleursPalette < 0 ? couleurs : couleursPalette);
    return image(kL, kH, [&](int x, int y) {
        const uint32_t i = motif(x, y, couleurs);
        return i < uint32_t(p.size()) ? p[i] : qRgb(0, 0, 0);
    });
}

// Picture without palette: valeur gives the raw pixel value, already arranged as bpp, compression
// and masques describe it. Nothing here checks that they agree.
Bmp direct(int bpp, bool hautEnBas, const Valeur &valeur, uint32_t compression = 0, QList<uint32_t> masques = {},
           uint32_t entete = 40)
{
    Bmp b;
    b.tailleEntete = entete;
    b.largeur = kL;
    b.hauteur = hautEnBas ? -kH : kH;
    b.bpp = uint16_t(bpp);
    b.compression = compression;
    b.masques = masques;
    b.donnees = lignes(kL, kH, bpp, hautEnBas, valeur);
    return b;
}

// Blue in the lowest byte, which lignes() writes first. At 32 bits the fourth byte stays 0.
uint32_t en24(int x, int y)
{
    const QRgb c = couleur24(x, y);
    return uint32_t(qBlue(c)) | (qGreen(c) << 8) | (qRed(c) << 16);
}

// 5-bit channels taken from the 24-bit picture's top bits.
uint32_t en555(int x, int y)
{
    const QRgb c = couleur24(x, y);
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

// The colour expected after the trip through 5 bits, not the original. Pixel (1, 1) is (19, 37,
// 8): its channels shrink to 2, 4 and 1, and come back as (16, 33, 8).
QRgb de555(int x, int y)
{
    const QRgb c = couleur24(x, y);
    return qRgb(de5(qRed(c) >> 3), de5(qGreen(c) >> 3), de5(qBlue(c) >> 3));
}

// Green keeps 6 bits here, so it moves red up to bit 11. Pixel (1, 1) gives 2, 9 and 1, hence (2
// << 11) + (9 << 5) + 1 = 4385.
uint32_t en565(int x, int y)
{
    const QRgb c = couleur24(x, y);
    return ((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3);
}

// Green is widened from 6 bits and the others from 5: pixel (1, 1) comes back as (16, 36, 8),
// closer in green than with 5-5-5.
QRgb de565(int x, int y)
{
    const QRgb c = couleur24(x, y);
    return qRgb(de5(qRed(c) >> 3), de6(qGreen(c) >> 2), de5(qBlue(c) >> 3));
}

// Values of the header's compression field.
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;

// Lets the RLE codes be written as plain numbers; each one becomes a single byte, so they must
// stay within 0 to 255.
QByteArray rle(std::initializer_list<int> octets)
{
    QByteArray o;
    for (int v : octets)
        o.append(char(v));
    return o;
}

// The data is taken as coded, bottom row first since the height is positive. octets() then puts
// its exact length into biSizeImage, unless a test sets tailleImage.
Bmp rleBmp(int largeur, int hauteur, bool rle4, const QByteArray &donnees, int couleurs = 16)
{
    Bmp b;
    b.largeur = largeur;
    b.hauteur = hauteur;
    b.bpp = rle4 ? 4 : 8;
    b.compression = rle4 ? kRle4 : kRle8;
    b.palette = palette(couleurs);
    b.donnees = donnees;
    return b;
}

// RLE8: a run, an absolute run with its pad byte, end of line, a delta within a line, a
// delta across lines, end of bitmap. Skipped pixels are colour 0.
const QByteArray kRle8Echappements = rle({
    3, 1, 0, 3, 2, 3, 1, 0, 0, 0,  // bottom row: 1 1 1 2 3 1, EOL
    2, 2, 0, 2, 3, 0, 1, 1, 0, 0,  // 2 2, delta 3 right, 1, EOL
    0, 2, 2, 1,                    // delta 2 right and 1 up: skips row 2 and the start of row 3
    2, 3, 0, 1,                    // 3 3, end of bitmap
});
// Top row first, so the data above reads from the last line upwards. After the second end of line
// the position is column 0 of the second row; the delta (2, 1) leads to column 2 of the top row,
// where the two 3s are drawn.
const QList<QList<int>> kRle8Grille = {
    {0, 0, 3, 3, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 2, 0, 0, 0, 1},
    {1, 1, 1, 2, 3, 1},
};

// RLE4: runs alternate their two nibbles; absolute runs of odd length and their padding.
const QByteArray kRle4Echappements = rle({
    4, 0x12, 3, 0x30, 0, 0,              // 1 2 1 2 3 0 3, EOL
    0, 5, 0x12, 0x34, 0x50, 0, 0, 2, 1, 0, 1, 0xF0, 0, 0,  // 1 2 3 4 5, delta 1, 15, EOL
    0, 3, 0x67, 0x80, 0, 1,              // 6 7 8, end of bitmap
});
// An absolute run is padded to an even number of bytes, not of pixels: 5 pixels take 3 bytes and
// one pad, while 3 pixels take 2 bytes and none.
const QList<QList<int>> kRle4Grille = {
    {6, 7, 8, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 0, 15},
    {1, 2, 1, 2, 3, 0, 3},
};

// Naming the format picks Qt's BMP reader outright. The conversion is needed because Qt may return
// an indexed or alpha image, which would never compare equal to an RGB32 one. A file that Qt can't
// read gives a null image, and so a failed comparison.
QImage decodeParQt(const QByteArray &octets)
{
    QBuffer tampon;
    tampon.setData(octets);
    QImageReader lecteur(&tampon, "bmp");
    return lecteur.read().convertToFormat(QImage::Format_RGB32);
}

// The first differing pixel, for a readable failure.
QByteArray differences(const QImage &a, const QImage &b)
{
    // Sizes come first, since the loop below reads b at the coordinates of a. Two equal images
    // give an empty text.
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height()).toUtf8();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3 instead of %4")
                    .arg(x).arg(y).arg(a.pixel(x, y), 8, 16).arg(b.pixel(x, y), 8, 16).toUtf8();
    return {};
}

// False if the file can't be opened or is written short. An existing file is replaced, and leaving
// the function closes it, so the bytes are there for the next reader.
bool ecritFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

} // namespace

// Lets the error code travel through a test table column and QFETCH.
Q_DECLARE_METATYPE(ErreurImage)

class TestLecteurBmp : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, except those ending in _data, which fill the table
    // for the slot of the same name.
    void validFilesDecodeToTheirPixels_data();
    void validFilesDecodeToTheirPixels();
    void brokenFilesGiveTheirError_data();
    void brokenFilesGiveTheirError();
    void everyPrefixOfAValidFileIsAReadError();
    void mutatedFilesNeverCrash();
    void messagesAreTheGamesTexts();
    void fileLayerReportsWhatItCannotOpen();
    void unreadableFileCannotBeOpened();
    void fileLayerRefusesGiantFiles();
    void caseFallbackFindsTheFile();
};

void TestLecteurBmp::validFilesDecodeToTheirPixels_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QImage>("attendue");
    QTest::addColumn<bool>("commeQt");  // Qt's reader decodes this variant right too

    QTest::newRow("1 bpp") << indexe(1, 2).octets() << indexeAttendue(2) << true;
    QTest::newRow("4 bpp") << indexe(4, 16).octets() << indexeAttendue(16) << true;
    QTest::newRow("8 bpp") << indexe(8, 256).octets() << indexeAttendue(256) << true;
    QTest::newRow("8 bpp, 5 colours in biClrUsed") << indexe(8, 5).octets() << indexeAttendue(5) << true;
    QTest::newRow("1 bpp top-down") << indexe(1, 2, true).octets() << indexeAttendue(2) << true;
    QTest::newRow("4 bpp top-down") << indexe(4, 16, true).octets() << indexeAttendue(16) << true;
    QTest::newRow("8 bpp top-down") << indexe(8, 256, true).octets() << indexeAttendue(256) << true;
    {
        // Indices 3 and 4 lie beyond a 3-colour palette: black.
        Bmp b = indexe(8, 5);
        // The data keeps its indices up to 4, while biClrUsed and the offset follow the shorter
        // palette when octets() is called.
        b.palette = palette(3);
        QTest::newRow("8 bpp, index beyond the palette") << b.octets() << indexeAttendue(5, 3) << true;
    }
    {
        // biClrUsed claims more colours than 4 bits can index: the first 16 are the palette,
        // the data starts after all 20.
        Bmp b = indexe(4, 16);
        // The data starts at 54 + 20 x 4 = 134. Reading it right after 16 colours, at 118, would
        // take palette bytes for pixels.
        b.palette = palette(20);
        QTest::newRow("4 bpp, biClrUsed above 16") << b.octets() << indexeAttendue(16) << false;
    }
    {
        // No biClrUsed and an offset that leaves room for 6 colours only.
        Bmp b = indexe(8, 6);
        // A count of 0 normally stands for the full 256 colours at 8 bits. The data starts at 78,
        // so (78 - 54) / 4 = 6 entries fit, and reading 256 would run into the pixels.
        b.couleursUtilisees = 0;
        QTest::newRow("8 bpp, palette cut by bfOffBits") << b.octets() << indexeAttendue(6) << false;
    }
    {
        Bmp b = indexe(8, 256);
        // The palette ends at 1078 and the pixels start 37 bytes later; the filler between them
        // must not be drawn.
        b.offBits = 14 + 40 + 1024 + 37;
        QTest::newRow("bfOffBits past a gap") << b.octets() << indexeAttendue(256) << true;
    }
    {
        Bmp b = indexe(4, 16);
        // The field is 0 but the data still follows the palette, at 54 + 64 = 118: the decoder has
        // to find it there.
        b.offBits = 0;
        QTest::newRow("bfOffBits 0") << b.octets() << indexeAttendue(16) << false;
    }
    // Core headers have 3-byte palette entries, so the data of this one starts at 14 + 12 + 2 x 3
    // = 32.
    QTest::newRow("core 1 bpp") << indexe(1, 2, false, 12).octets() << indexeAttendue(2) << true;
    QTest::newRow("core 4 bpp") << indexe(4, 16, false, 12).octets() << indexeAttendue(16) << true;
    QTest::newRow("core 8 bpp") << indexe(8, 256, false, 12).octets() << indexeAttendue(256) << true;
    QTest::newRow("core 24 bpp") << direct(24, false, en24, 0, {}, 12).octets() << image(kL, kH, couleur24)
                                 << true;
    QTest::newRow("24 bpp") << direct(24, false, en24).octets() << image(kL, kH, couleur24) << true;
    QTest::newRow("24 bpp top-down") << direct(24, true, en24).octets() << image(kL, kH, couleur24) << true;
    // The top byte changes from pixel to pixel, so any use of it as alpha would alter the result.
    QTest::newRow("32 bpp, alpha byte ignored")
        << direct(32, false, [](int x, int y) { return en24(x, y) | uint32_t((x * 40 + y) % 256) << 24; }).octets()
        << image(kL, kH, couleur24) << true;
    QTest::newRow("32 bpp top-down") << direct(32, true, en24).octets() << image(kL, kH, couleur24) << true;
    QTest::newRow("16 bpp 5-5-5") << direct(16, false, en555).octets() << image(kL, kH, de555) << false;
    QTest::newRow("16 bpp bit fields 5-6-5")
        << direct(16, false, en565, kBitfields, {0xF800, 0x07E0, 0x001F}).octets() << image(kL, kH, de565) << false;
    QTest::newRow("16 bpp bit fields top-down")
        << direct(16, true, en565, kBitfields, {0xF800, 0x07E0, 0x001F}).octets() << image(kL, kH, de565) << false;
    // The masks are now inside the header, the fourth being an empty alpha mask, and the data
    // follows the 108 bytes directly.
    QTest::newRow("16 bpp bit fields, V4 header")
        << direct(16, false, en565, kBitfields, {0xF800, 0x07E0, 0x001F, 0}, 108).octets() << image(kL, kH, de565)
        << false;
    {
        // Red in the low byte, blue in the high one: the masks, not the order, decide.
        const auto rgbx = [](int x, int y) {
            const QRgb c = couleur24(x, y);
            return uint32_t(qRed(c)) | (qGreen(c) << 8) | (qBlue(c) << 16) | 0xAB000000;
        };
        QTest::newRow("32 bpp bit fields, reversed order")
            << direct(32, false, rgbx, kBitfields, {0xFF, 0xFF00, 0xFF0000}).octets() << image(kL, kH, couleur24)
            << true;
        QTest::newRow("32 bpp bit fields, 52-byte header")
            << direct(32, false, rgbx, kBitfields, {0xFF, 0xFF00, 0xFF0000}, 52).octets() << image(kL, kH, couleur24)
            << false;
        // The alpha mask covers the constant 0xAB byte, yet the expected picture is opaque: the
        // mask is accepted and its channel ignored.
        QTest::newRow("32 bpp bit fields, V5 header with alpha mask")
            << direct(32, true, rgbx, kBitfields, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 124).octets()
            << image(kL, kH, couleur24) << false;
        // Compression 6 puts four masks after the header instead of three, so the data starts at
        // 70.
        QTest::newRow("32 bpp alpha bit fields after a 40-byte header")
            << direct(32, false, rgbx, 6, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}).octets() << image(kL, kH, couleur24)
            << false;
    }
    // A channel with an empty mask is 0 (this once looped for ever).
    QTest::newRow("32 bpp bit fields, empty blue mask")
        << direct(32, false, en24, kBitfields, {0xFF0000, 0xFF00, 0}).octets()
        << image(kL, kH, [](int x, int y) { return couleur24(x, y) & 0xFFFFFF00; }) << false;
    {
        // 10 bits a channel: the top 8 are kept.
        const auto dix = [](int x, int y) { return uint32_t(x * 70) << 20 | uint32_t(y * 150) << 10 | 1023u; };
        // Shifting by 2 drops the low bits of each channel: red 840 at x = 12 becomes 210, and the
        // constant 1023 in blue becomes 255.
        QTest::newRow("32 bpp bit fields, 10-bit channels")
            << direct(32, false, dix, kBitfields, {0x3FF00000, 0xFFC00, 0x3FF}).octets()
            << image(kL, kH, [](int x, int y) { return qRgb(x * 70 >> 2, y * 150 >> 2, 255); }) << false;
    }
    // Qt leaves skipped pixels black, not colour 0: compared with Qt where every pixel is drawn.
    QTest::newRow("RLE8 escapes") << rleBmp(6, 4, false, kRle8Echappements).octets()
                                  << grille(kRle8Grille, palette(16)) << false;
    QTest::newRow("RLE4 escapes") << rleBmp(7, 3, true, kRle4Echappements).octets()
                                  << grille(kRle4Grille, palette(16)) << false;
    // Bottom row: a run 4 4, then an absolute 5 6 7 with its pad byte. Top row: five 9s. No pixel
    // is skipped, so Qt's result can be compared too.
    QTest::newRow("RLE8, every pixel drawn")
        << rleBmp(5, 2, false, rle({2, 4, 0, 3, 5, 6, 7, 0, 0, 0, 5, 9, 0, 1})).octets()
        << grille({{9, 9, 9, 9, 9}, {4, 4, 5, 6, 7}}, palette(16)) << true;
    QTest::newRow("RLE4, every pixel drawn")
        << rleBmp(5, 2, true, rle({2, 0x44, 0, 3, 0x56, 0x70, 0, 0, 5, 0x9A, 0, 1})).octets()
        << grille({{9, 10, 9, 10, 9}, {4, 4, 5, 6, 7}}, palette(16)) << true;
    {
        Bmp b = rleBmp(6, 4, false, kRle8Echappements);
        // With 0 the header no longer tells how long the RLE data is; the picture must come out
        // the same.
        b.tailleImage = 0;
        QTest::newRow("RLE8 without biSizeImage") << b.octets() << grille(kRle8Grille, palette(16)) << false;
    }
    // A run longer than the row is cut at its end; nothing wraps into the next row.
    QTest::newRow("RLE8 run past the row's end")
        << rleBmp(4, 2, false, rle({9, 5, 0, 0, 2, 6, 0, 1})).octets()
        << grille({{6, 6, 0, 0}, {5, 5, 5, 5}}, palette(16)) << false;
    // The data stops without an end-of-bitmap code: what was drawn stays, the rest is colour 0.
    QTest::newRow("RLE8 without an end code")
        << rleBmp(4, 3, false, rle({4, 7, 0, 0, 2, 8})).octets()
        << grille({{0, 0, 0, 0}, {8, 8, 0, 0}, {7, 7, 7, 7}}, palette(16)) << false;
    // Lines past the top and an absolute run cut by the end of the data are dropped.
    QTest::newRow("RLE8 more lines than the picture")
        << rleBmp(2, 2, false, rle({2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 0, 2, 4, 0, 1})).octets()
        << grille({{2, 2}, {1, 1}}, palette(16)) << false;
    // The run announces 4 pixels and has 2 bytes left. biSizeImage matches those bytes, so this is
    // no read error: the two pixels are drawn and the rest is colour 0.
    QTest::newRow("RLE8 absolute run cut short")
        << rleBmp(4, 1, false, rle({0, 4, 9, 10})).octets() << grille({{9, 10, 0, 0}}, palette(16)) << false;
    // Here the single byte left still holds two pixels, 9 and 10.
    QTest::newRow("RLE4 absolute run cut short")
        << rleBmp(4, 1, true, rle({0, 4, 0x9A})).octets() << grille({{9, 10, 0, 0}}, palette(16)) << false;
}

void TestLecteurBmp::validFilesDecodeToTheirPixels()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QImage, attendue);
    QFETCH(bool, commeQt);

    // The error is checked first, as each failed check leaves the function: the image is looked at
    // only after a successful decode.
    const ImageLue lue = decodeBmp(fichier);
    QCOMPARE(lue.erreur, ErreurImage::Aucune);
    QCOMPARE(lue.image.format(), QImage::Format_RGB32);
    QVERIFY2(lue.image == attendue, differences(lue.image, attendue).constData());
    if (commeQt) {
        // The test's writer and its expected picture share helper functions, so a mistake common
        // to both would go unnoticed; Qt's reader shares none of them.
        const QImage qt = decodeParQt(fichier);
        QVERIFY2(lue.image == qt, ("Qt: " + differences(lue.image, qt)).constData());
    }
}

void TestLecteurBmp::brokenFilesGiveTheirError_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<ErreurImage>("erreur");
    const auto lecture = ErreurImage::Lecture;
    const auto format = ErreurImage::Format;

    // 1190 bytes in all. The cuts below fall in a different part each time, and the part says what
    // the decoder was reading when the bytes ran out.
    const QByteArray huit = indexe(8, 256).octets();  // headers 54, palette 1024, pixels 7 x 16
    QTest::newRow("empty") << QByteArray() << lecture;
    QTest::newRow("inside the file header") << huit.left(9) << lecture;
    QTest::newRow("before the header size") << huit.left(16) << lecture;
    QTest::newRow("inside the info header") << huit.left(40) << lecture;
    QTest::newRow("inside the palette") << huit.left(54 + 500) << lecture;
    QTest::newRow("inside the pixels") << huit.left(huit.size() - 1) << lecture;
    QTest::newRow("inside the V5 header")
        << direct(32, false, en24, kBitfields, {0xFF, 0xFF00, 0xFF0000}, 124).octets().left(100) << lecture;
    // The masks fill bytes 54 to 65, so the cut at 60 goes through the second one.
    QTest::newRow("inside the bit field masks")
        << direct(16, false, en565, kBitfields, {0xF800, 0x07E0, 0x001F}).octets().left(60) << lecture;
    QTest::newRow("inside the 3-byte palette") << indexe(8, 256, false, 12).octets().left(26 + 300) << lecture;
    // The byte removed is padding: all pixels are present, and the file still counts as cut short.
    QTest::newRow("24 bpp, last row's padding missing")
        << direct(24, false, en24).octets().chopped(1) << lecture;
    {
        Bmp b = rleBmp(6, 4, false, kRle8Echappements);
        // One byte more than the 28 that follow.
        b.tailleImage = uint32_t(kRle8Echappements.size() + 1);
        QTest::newRow("RLE data shorter than biSizeImage") << b.octets() << lecture;
    }
    {
        Bmp b = direct(24, false, en24);
        // The size is within the pixel limit, so the missing data is what is reported: 5000 rows
        // of 15000 bytes are claimed and 280 bytes are there.
        b.largeur = 5000;
        b.hauteur = 5000;
        QTest::newRow("5000 x 5000 in a small file") << b.octets() << lecture;
        b.hauteur = -5000;
        QTest::newRow("5000 x 5000 top-down in a small file") << b.octets() << lecture;
    }
    {
        QByteArray o = huit;
        o.replace(10, 4, "\xff\xff\xff\x7f");
        QTest::newRow("bfOffBits past the end") << o << lecture;
    }

    QTest::newRow("wrong magic") << QByteArray("GIF89a") + huit.mid(6) << format;
    QTest::newRow("wrong magic, short") << QByteArray("MB") << format;
    // A wrong first byte is a format error however short the file is, while a lone "B" is a read
    // error, as the prefix test below checks.
    QTest::newRow("one byte, not B") << QByteArray("P") << format;
    {
        QByteArray o = huit;
        // Lowest byte of the header size; the three above it are 0, so the field becomes exactly
        // this number.
        o[14] = 20;
        QTest::newRow("unknown header size") << o << format;
        o[14] = 64;
        QTest::newRow("OS/2 2 header") << o << format;
    }
    // Takes the Bmp by value, so each row starts from an unchanged picture. The pixel data isn't
    // rebuilt: just the header disagrees with it.
    const auto champ = [](Bmp b, const std::function<void(Bmp &)> &change) {
        change(b);
        return b.octets();
    };
    const Bmp vingtQuatre = direct(24, false, en24);
    QTest::newRow("zero width") << champ(vingtQuatre, [](Bmp &b) { b.largeur = 0; }) << format;
    QTest::newRow("negative width") << champ(vingtQuatre, [](Bmp &b) { b.largeur = -13; }) << format;
    QTest::newRow("zero height") << champ(vingtQuatre, [](Bmp &b) { b.hauteur = 0; }) << format;
    // 40000 x 7 is far below the pixel limit and the data is too short for it, yet a format error
    // is expected: the width alone is refused, before the length is considered.
    QTest::newRow("width 40000") << champ(vingtQuatre, [](Bmp &b) { b.largeur = 40000; }) << format;
    // This height has no positive counterpart in 32 bits, so negating it to count the rows would
    // overflow.
    QTest::newRow("height -2^31") << champ(vingtQuatre, [](Bmp &b) { b.hauteur = INT32_MIN; }) << format;
    QTest::newRow("core width 0") << champ(direct(24, false, en24, 0, {}, 12), [](Bmp &b) { b.largeur = 0; })
                                  << format;
    QTest::newRow("2 bpp") << champ(vingtQuatre, [](Bmp &b) { b.bpp = 2; }) << format;
    QTest::newRow("0 bpp") << champ(vingtQuatre, [](Bmp &b) { b.bpp = 0; }) << format;
    QTest::newRow("core 16 bpp") << direct(16, false, en555, 0, {}, 12).octets() << format;
    // The masks are supplied so that the file isn't short of them, and the depth is what is wrong.
    QTest::newRow("24 bpp bit fields")
        << champ(vingtQuatre, [](Bmp &b) { b.compression = kBitfields; b.masques = {1, 2, 4}; }) << format;
    QTest::newRow("24 bpp RLE8") << champ(vingtQuatre, [](Bmp &b) { b.compression = kRle8; }) << format;
    QTest::newRow("JPEG inside") << champ(vingtQuatre, [](Bmp &b) { b.compression = 4; }) << format;
    QTest::newRow("RLE8 with 4 bpp") << champ(rleBmp(6, 4, false, kRle8Echappements), [](Bmp &b) { b.bpp = 4; })
                                     << format;
    QTest::newRow("RLE4 with 8 bpp") << champ(rleBmp(7, 3, true, kRle4Echappements), [](Bmp &b) { b.bpp = 8; })
                                     << format;
    QTest::newRow("RLE top-down") << champ(rleBmp(6, 4, false, kRle8Echappements), [](Bmp &b) { b.hauteur = -4; })
                                  << format;
    // RLE may leave pixels undrawn, so short data is not in itself a cut file. A claim this far
    // beyond 4 bytes is refused as a format error, unlike the uncompressed 5000 x 5000 above.
    QTest::newRow("RLE8 claiming 5000 x 5000 in 4 bytes")
        << rleBmp(5000, 5000, false, rle({0, 0, 0, 1})).octets() << format;
    // 30 lies within the 54 header bytes. Unlike 0, which is accepted above, it is refused.
    QTest::newRow("bfOffBits inside the headers") << champ(indexe(8, 16), [](Bmp &b) { b.offBits = 30; }) << format;
    QTest::newRow("indexed picture without palette")
        << champ(indexe(8, 16), [](Bmp &b) { b.palette.clear(); b.couleursUtilisees = 0; }) << format;
    {
        // 8192 x 4097 at 1 bit: a 4 MiB file, but a picture beyond the pixel limit.
        Bmp b;
        // 8192 x 4097 is 33562624 pixels, one row above 2^25. A row takes 8192 / 8 = 1024 bytes,
        // so the data is complete and the size is the sole reason to refuse it.
        b.largeur = 8192;
        b.hauteur = 4097;
        b.bpp = 1;
        b.palette = palette(2);
        b.donnees = QByteArray(1024 * 4097, '\0');
        QTest::newRow("beyond the pixel limit") << b.octets() << format;
    }
}

void TestLecteurBmp::brokenFilesGiveTheirError()
{
    QFETCH(QByteArray, fichier);
    QFETCH(ErreurImage, erreur);
    const ImageLue lue = decodeBmp(fichier);
    QCOMPARE(lue.erreur, erreur);
    // An error never comes with a partly filled picture.
    QVERIFY(lue.image.isNull());
}

// A file cut anywhere before its end is a read error, never a picture with missing rows.
void TestLecteurBmp::everyPrefixOfAValidFileIsAReadError()
{
    // No file here has spare bytes at its end, so losing a single one must be noticed. For the RLE
    // file this works through biSizeImage, which octets() sets to the exact data length.
    const QList<QByteArray> fichiers = {indexe(4, 16).octets(), direct(24, true, en24).octets(),
                                        indexe(8, 256, false, 12).octets(),
                                        rleBmp(6, 4, false, kRle8Echappements).octets()};
    for (const QByteArray &f : fichiers) {
        for (qsizetype n = 0; n < f.size(); ++n)
            QCOMPARE(decodeBmp(f.left(n)).erreur, ErreurImage::Lecture);
        // Shows that the errors above come from the cut and not from the file itself.
        QCOMPARE(decodeBmp(f).erreur, ErreurImage::Aucune);
    }
}

// Random byte changes in valid files: any outcome but a crash, an over-read (under the
// sanitizers) or an image other than the header's size.
void TestLecteurBmp::mutatedFilesNeverCrash()
{
    const QList<QByteArray> fichiers = {
        indexe(1, 2).octets(), indexe(4, 16).octets(), indexe(8, 256, true).octets(),
        indexe(8, 256, false, 12).octets(), direct(24, false, en24).octets(),
        direct(16, false, en565, kBitfields, {0xF800, 0x07E0, 0x001F}).octets(),
        direct(32, false, en24, kBitfields, {0xFF, 0xFF00, 0xFF0000}, 108).octets(),
        rleBmp(6, 4, false, kRle8Echappements).octets(), rleBmp(7, 3, true, kRle4Echappements).octets(),
    };
    // A fixed seed gives the same changes on each run, so a failure can be reproduced.
    QRandomGenerator alea(20261218);
    for (int essai = 0; essai < 20000; ++essai) {
        // The files are taken in turn. This is a copy, so changes don't pile up in the list.
        QByteArray f = fichiers[essai % fichiers.size()];
        const int changements = 1 + int(alea.bounded(4));
        for (int i = 0; i < changements; ++i) {
            // Mostly the headers, where a change matters most.
            const qsizetype pos = alea.bounded(2) ? alea.bounded(qMin<qsizetype>(f.size(), 60)) : alea.bounded(f.size());
            // Half of the changes use a random byte, a quarter FF and a quarter 0, which push
            // sizes, offsets and counts to their extremes more often than chance would.
            f[pos] = char(alea.bounded(2) ? alea.bounded(256) : (alea.bounded(2) ? 0xFF : 0));
        }
        // One file in four is also cut, by at least one byte, possibly down to nothing.
        if (alea.bounded(4) == 0)
            f.truncate(alea.bounded(f.size()));
        const ImageLue lue = decodeBmp(f);
        if (lue.erreur == ErreurImage::Aucune) {
            QCOMPARE(lue.image.format(), QImage::Format_RGB32);
            // The changed file may still be valid, so success is allowed, within the limit of 2^25
            // pixels. The product is taken in 64 bits so that it can't overflow.
            QVERIFY(lue.image.width() * qint64(lue.image.height()) <= qint64(1) << 25);
        } else {
            QVERIFY(lue.image.isNull());
        }
    }
}

// The path appears in the message for a file that can't be opened and in no other; success has an
// empty message.
void TestLecteurBmp::messagesAreTheGamesTexts()
{
    const QString chemin = QStringLiteral("./images/ABEILLE.bmp");
    QCOMPARE(messageErreur(ErreurImage::Ouverture, chemin), QStringLiteral("Ne peut ouvrir le fichier ./images/ABEILLE.bmp"));
    QCOMPARE(messageErreur(ErreurImage::Format, chemin), QStringLiteral("Image bitmap incorrecte"));
    QCOMPARE(messageErreur(ErreurImage::Lecture, chemin), QStringLiteral("Erreur de lecture du flux"));
    QVERIFY(messageErreur(ErreurImage::Aucune, chemin).isEmpty());
}

void TestLecteurBmp::fileLayerReportsWhatItCannotOpen()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString bon = dossier.filePath(QStringLiteral("BON.bmp"));
    QVERIFY(ecritFichier(bon, direct(24, false, en24).octets()));
    const ImageLue lue = chargeBmp(bon);
    QCOMPARE(lue.erreur, ErreurImage::Aucune);
    QCOMPARE(lue.image, image(kL, kH, couleur24));

    QCOMPARE(chargeBmp(dossier.filePath(QStringLiteral("ABSENT.bmp"))).erreur, ErreurImage::Ouverture);

    const QString repertoire = dossier.filePath(QStringLiteral("DOSSIER.bmp"));
    QVERIFY(QDir().mkdir(repertoire));
    // A directory has the right name and exists, but is reported like a missing file.
    QCOMPARE(chargeBmp(repertoire).erreur, ErreurImage::Ouverture);

    // Opening a pipe would wait for a writer for ever.
    const QString tube = dossier.filePath(QStringLiteral("TUBE.bmp"));
    // encodeName turns the path into the bytes that the system call expects.
    QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    QCOMPARE(chargeBmp(tube).erreur, ErreurImage::Ouverture);

    QVERIFY(ecritFichier(dossier.filePath(QStringLiteral("COURT.bmp")), QByteArray("BM")));
    // This one opens, so the decoder's own error comes through chargeBmp.
    QCOMPARE(chargeBmp(dossier.filePath(QStringLiteral("COURT.bmp"))).erreur, ErreurImage::Lecture);
}

void TestLecteurBmp::unreadableFileCannotBeOpened()
{
    // The checks inside return from the lambda, not from the test function.
    sansPrivileges([] {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString ferme = dossier.filePath(QStringLiteral("FERME.bmp"));
        QVERIFY(ecritFichier(ferme, direct(24, false, en24).octets()));
        QVERIFY(QFile::setPermissions(ferme, QFileDevice::Permissions()));
        // Tries the plain open first: a superuser may read the file despite its empty permissions,
        // and then the test proves nothing and is skipped.
        QFile essai(ferme);
        if (essai.open(QIODevice::ReadOnly))
            QSKIP("Permissions do not stop this user from reading");
        QCOMPARE(chargeBmp(ferme).erreur, ErreurImage::Ouverture);
    });
}

// The size is checked before anything is read: a sparse file costs nothing.
void TestLecteurBmp::fileLayerRefusesGiantFiles()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("GEANT.bmp"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(direct(24, false, en24).octets()) > 0);
    // The valid picture stays at the start and the file grows behind it, one byte over the limit,
    // so the size alone causes the refusal.
    QVERIFY(f.resize(kTailleFichierBmpMax + 1));
    // Closed before chargeBmp opens the file by name, so that nothing stays in the write buffer.
    f.close();
    QCOMPARE(chargeBmp(chemin).erreur, ErreurImage::Format);
    // Exactly the maximum is still accepted.
    QVERIFY(QFile(chemin).resize(kTailleFichierBmpMax));
    QCOMPARE(chargeBmp(chemin).erreur, ErreurImage::Aucune);  // trailing bytes are no harm
}

void TestLecteurBmp::caseFallbackFindsTheFile()
{
    QTemporaryDir racine;
    QVERIFY(racine.isValid());
    const QString dossier = racine.filePath(QStringLiteral("images"));
    QVERIFY(QDir().mkdir(dossier));

    // No such file in any case: the exact path, which then fails to open.
    QCOMPARE(trouveFichier(dossier, QStringLiteral("CANARD.bmp")), dossier + QStringLiteral("/CANARD.bmp"));

    // The content doesn't matter, since trouveFichier is asked for names and the files are not
    // decoded. One differs in its base name, the other in its extension, and the answer must carry
    // the case found on disk.
    QVERIFY(ecritFichier(dossier + QStringLiteral("/abeille.bmp"), "1"));
    QVERIFY(ecritFichier(dossier + QStringLiteral("/CHAT.BMP"), "2"));
    QCOMPARE(trouveFichier(dossier, QStringLiteral("ABEILLE.bmp")), dossier + QStringLiteral("/abeille.bmp"));
    QCOMPARE(trouveFichier(dossier, QStringLiteral("CHAT.bmp")), dossier + QStringLiteral("/CHAT.BMP"));

    // The exact name wins over any other case.
    QVERIFY(ecritFichier(dossier + QStringLiteral("/ABEILLE.bmp"), "3"));
    QCOMPARE(trouveFichier(dossier, QStringLiteral("ABEILLE.bmp")), dossier + QStringLiteral("/ABEILLE.bmp"));

    // A directory of another case is no picture file.
    QVERIFY(QDir().mkdir(dossier + QStringLiteral("/chien.bmp")));
    QCOMPARE(trouveFichier(dossier, QStringLiteral("CHIEN.bmp")), dossier + QStringLiteral("/CHIEN.bmp"));

    // The game's relative folder, as it names it in messages.
    const QString ici = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back before the result is
    // compared, because a failed QCOMPARE returns at once and would leave later code in a folder
    // about to be deleted.
    QVERIFY(QDir::setCurrent(racine.path()));
    const QString trouve = trouveFichier(QStringLiteral("./images"), QStringLiteral("CHAT.bmp"));
    QDir::setCurrent(ici);
    QCOMPARE(trouve, QStringLiteral("./images/CHAT.BMP"));
}

// Runs the tests without creating an application object; images, files and buffers don't need one
// here.
QTEST_APPLESS_MAIN(TestLecteurBmp)
#include "tst_lecteurbmp.moc"
