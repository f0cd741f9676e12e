/*
 * Checks how the game imports a photo from disk and cuts a square avatar frame out of it. Builders
 * make small pictures and damaged or lying files in memory; the slots write them to a temporary
 * folder, pass them to importeImage() and compare the message and the image that come back.
 * Pictures from quadrants() have a known colour in each quarter, so a few pixels are enough to
 * tell a right result. The refusals also compare the peak memory of the process before and after
 * the import. The frame tests skip the disk and call cadreDansPhoto() and cadreImage() on images
 * in memory.
 */
#include "game/FormatsImage.h"
#include "game/ImportImage.h"
#include "FixturesImage.h"
#include "SansPrivileges.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Each channel is 0 or 255, so two of these colours differ by 255 in at least one channel: even
// the tolerance of 24 given to lossy formats cannot take one for another.
const QRgb kRouge = qRgb(255, 0, 0);
const QRgb kVert = qRgb(0, 255, 0);
const QRgb kBleu = qRgb(0, 0, 255);
const QRgb kJaune = qRgb(255, 255, 0);
const QRgb kAqua = qRgb(0, 255, 255);

// Red, green / blue, yellow: a photo whose every quarter is known.
QImage quadrants(int largeur, int hauteur)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    QPainter p(&image);
    // The right and bottom quarters take what is left by the division, so an odd size is still
    // covered whole: 5 pixels across give 2 and 3. The new image starts with undefined pixels, so
    // the four rectangles must leave no gap.
    const int l = largeur / 2, h = hauteur / 2;
    p.fillRect(0, 0, l, h, QColor(kRouge));
    p.fillRect(l, 0, largeur - l, h, QColor(kVert));
    p.fillRect(0, h, l, hauteur - h, QColor(kBleu));
    p.fillRect(l, h, largeur - l, hauteur - h, QColor(kJaune));
    return image;
}

// Ends the whole test program when the format cannot be written, so a caller must first check that
// an optional format, such as WebP, has a writer.
QByteArray enregistre(const QImage &image, const char *format)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, format))
        qFatal("cannot write %s", format);
    return octets;
}

// False when the file cannot be opened or takes fewer bytes than given. The file is closed on
// return, which flushes it, so an import that follows finds the full content.
bool ecritFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

// Most significant byte first, as PNG and MNG store their numbers: 50000, or 0xC350, becomes 00 00
// C3 50.
void ecrit32be(QByteArray &o, quint32 v)
{
    for (int d = 24; d >= 0; d -= 8)
        o.append(char((v >> d) & 0xFF));
}

// The CRC that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted at
// the end. Decoders compare it with the stored one, so a wrong value here would make a header look
// damaged before its size was considered.
quint32 crc32(QByteArrayView o)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : o) {
        // The cast keeps a byte above 0x7F from being sign-extended and flipping the upper 24
        // bits. Below, 0 - (crc & 1) is a mask: all ones when the low bit is set, zero when not,
        // which applies the polynomial without a branch.
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Appends one chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers the type and the data, hence the joined copy. A chunk without data, such as IEND, has
// length 0 but still a CRC.
void chunk(QByteArray &png, const char *type, const QByteArray &donnees)
{
    ecrit32be(png, quint32(donnees.size()));
    const QByteArray corps = QByteArray(type) + donnees;
    png += corps;
    ecrit32be(png, crc32(corps));
}

// A 60-byte PNG whose valid header claims largeur x hauteur pixels.
QByteArray pngAnnoncant(quint32 largeur, quint32 hauteur)
{
    // The length is given because a literal may hold zero bytes, at which the constructor without
    // a length would stop. The same goes for the other binary literals here.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    ecrit32be(ihdr, largeur);
    ecrit32be(ihdr, hauteur);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk(png, "IHDR", ihdr);
    // The data stays eight bytes long whatever size is claimed, so only the header can make this
    // picture look huge.
    chunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk(png, "IEND", {});
    return png;
}

// A real JPEG whose frame header is made to claim 50 000 x 50 000 pixels.
QByteArray jpegAnnoncant50000()
{
    QByteArray jpeg = enregistre(quadrants(16, 16), "jpeg");
    // FF C0 marks a baseline frame header. After the two marker bytes come a two-byte length and
    // one byte of precision, which puts the height at offset 5 and the width at offset 7, each two
    // bytes, high byte first: 50000 is written C3 50.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        qFatal("no baseline frame header");
    for (int i : {5, 7}) {
        jpeg[sof + i] = char(50000 >> 8);
        jpeg[sof + i + 1] = char(50000 & 0xFF);
    }
    return jpeg;
}

// A 70-byte BMP whose header claims 50 000 x 50 000 pixels in 24 bits.
QByteArray bmpAnnoncant50000()
{
    QByteArray bmp("BM", 2);
    const auto le32 = [&bmp](quint32 v) {
        for (int d = 0; d < 32; d += 8)
            bmp.append(char((v >> d) & 0xFF));
    };
    // The file size, 70, is 14 bytes of file header, 40 of picture header and the 16 bytes of
    // pixels appended last; the pixels start at 54, which is 14 + 40.
    le32(70); le32(0); le32(54);
    le32(40); le32(50000); le32(50000);
    bmp += QByteArray("\x01\x00\x18\x00", 4);
    le32(0); le32(50000u * 150000u); le32(2835); le32(2835); le32(0); le32(0);
    bmp += QByteArray(16, '\x7f');
    return bmp;
}

// 1 x 1, transparent.
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00"
                      "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                      43);

QByteArray rvb(int a, int b, int c)
{
    // Starting from a QByteArray matters: adding plain chars would sum them as integers instead of
    // joining them.
    return QByteArray(1, char(a)) + char(b) + char(c);
}

// The picture in a GIF of its own, whose colours are among the four of quadrants(): codes of
// three bits, a clear code before every two pixels so that the code table never grows.
QByteArray gif(const QImage &image)
{
    const QList<QRgb> couleurs{kRouge, kVert, kBleu, kJaune};
    QByteArray o("GIF89a", 6);
    const auto le16 = [&o](int v) { o += char(v & 0xFF); o += char((v >> 8) & 0xFF); };
    le16(image.width());
    le16(image.height());
    o += QByteArray("\x81\x00\x00", 3);  // a table of four colours
    for (QRgb c : couleurs)
        o += rvb(qRed(c), qGreen(c), qBlue(c));
    o += ',';
    le16(0); le16(0); le16(image.width()); le16(image.height());
    o += QByteArray("\x00\x02", 2);  // no local table; codes start at two bits
    QByteArray codes;
    quint32 reste = 0;
    int bits = 0;
    // Packs three-bit codes into bytes, lowest bits first, and keeps the bits that do not yet fill
    // a byte in reste. Two pairs of red pixels give the codes 4, 0, 0, 4, 0, 0, which come out as
    // the bytes 04 and 08 with two bits left waiting.
    const auto code = [&](int c) {
        reste |= quint32(c) << bits;
        for (bits += 3; bits >= 8; bits -= 8, reste >>= 8)
            codes += char(reste & 0xFF);
    };
    // Codes 0 to 3 are the colours, 4 clears the table and 5 ends the picture. A decoder adds one
    // entry, number 6, for the second pixel after a clear; clearing again at once keeps it from
    // reaching 8 entries, where codes would widen to four bits.
    for (int i = 0; i < image.width() * image.height(); ++i) {
        if (i % 2 == 0)
            code(4);
        // The position in couleurs is both the colour's place in the table written above and its
        // code, so the two must keep the same order. A colour outside the list would give -1 and
        // spoil the stream.
        code(int(couleurs.indexOf(image.pixel(i % image.width(), i / image.width()))));
    }
    code(5);
    if (bits > 0)
        codes += char(reste & 0xFF);
    // GIF data goes in blocks whose length fits one byte, so 255 at most. An 80 x 60 picture needs
    // 7201 codes, or 21603 bits: 2701 bytes, in ten full blocks and one of 151. A block of length
    // zero then closes the data.
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray bloc = codes.mid(i, 255);
        o += char(bloc.size());
        o += bloc;
    }
    return o + QByteArray("\x00;", 2);
}

// A picture of another format the plugins decode, made here: TGA and MNG have no writer.
QByteArray autreFormat(const QByteArray &format)
{
    const QImage photo = quadrants(16, 16);
    if (format == "tga") {
        // The last header byte, 0x20, says that the first row is the top one, so the rows below
        // are written downwards. TGA stores each pixel as blue, green, red.
        QByteArray tga("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                       "\x10\x00\x10\x00\x18\x20", 18);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb c = photo.pixel(x, y);
                tga += rvb(qBlue(c), qGreen(c), qRed(c));
            }
        // The footer that tells a TGA by its content.
        return tga + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
    }
    if (format == "mng") {
        // A PNG's chunks framed as the one picture of an MNG.
        QByteArray mng("\x8aMNG\r\n\x1a\n", 8);
        QByteArray mhdr;
        for (quint32 v : {16u, 16u, 1u, 0u, 0u, 0u, 1u})
            ecrit32be(mhdr, v);
        chunk(mng, "MHDR", mhdr);
        // Skips the eight-byte PNG signature, since an MNG has its own and takes the chunks as
        // they are.
        mng += enregistre(photo, "png").mid(8);
        chunk(mng, "MEND", {});
        return mng;
    }
    return QImageWriter::supportedImageFormats().contains(format) ? enregistre(photo, format)
                                                                   : QByteArray();
}

// How long the import took, told with the case.
ImageImportee importeEtDitLeTemps(const QString &chemin, const ArretImport *arret = nullptr)
{
    QElapsedTimer montre;
    montre.start();
    ImageImportee lue = importeImage(chemin, arret);
    qInfo("%lld ms", montre.elapsed());
    return lue;
}

bool lisible(const char *format)
{
    return QImageReader::supportedImageFormats().contains(format);
}

// The peak of the resident memory, in kilobytes.
long picMemoireKo()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

QString tropGrande(int l, int h)
{
    return u"L'image « photo » est trop grande (%1 x %2 pixels) : le jeu en prend au plus "
           "40 millions de pixels."_qs.arg(l).arg(h);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a _data partner runs once for
// each row that the partner adds, and its QFETCH names and types must match the columns there.
class TestImportImage : public QObject {
    Q_OBJECT
private slots:
    void litChaqueFormat_data();
    void litChaqueFormat();
    void refuse_data();
    void refuse();
    void refuseUnFichierIllisible();
    void arreteLaLecture_data();
    void arreteLaLecture();
    void cadre_data();
    void cadre();
    void cadreTransparentSurAqua();
};

void TestImportImage::litChaqueFormat_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("octets");
    // How far each colour may be from the photo's; -1: one grey, not the photo.
    QTest::addColumn<int>("tolerance");

    const QImage photo = quadrants(80, 60);
    QTest::newRow("png") << QByteArray("png") << enregistre(photo, "png") << 0;
    QTest::newRow("jpeg") << QByteArray("jpeg") << enregistre(photo, "jpeg") << 24;
    QTest::newRow("bmp") << QByteArray("bmp") << enregistre(photo, "bmp") << 0;
    // Without a WebP writer the row stays, with no bytes, and is reported as skipped instead of
    // ending the program in enregistre().
    QTest::newRow("webp") << QByteArray("webp")
                          << (QImageWriter::supportedImageFormats().contains("webp")
                                  ? enregistre(photo, "webp")
                                  : QByteArray())
                          << 24;
    QTest::newRow("gif") << QByteArray("gif") << gif(photo) << 0;
    QTest::newRow("gif transparent d'un pixel") << QByteArray("gif") << kGif << 0;
    // Exactly the number of passes still accepted; refuse_data() has the row with one more.
    QTest::newRow("jpeg progressif de 300 passes")
        << QByteArray("jpeg") << jpegAPasses(80, kPassesJpegMax) << -1;
}

void TestImportImage::litChaqueFormat()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, octets);
    QFETCH(int, tolerance);
    if (!lisible(format) || octets.isEmpty())
        QSKIP("no image plugin for this format here");

    QTemporaryDir dossier;
    // Named as another format: the content decides.
    const QString chemin = dossier.filePath(u"photo.txt"_qs);
    QVERIFY(ecritFichier(chemin, octets));
    const ImageImportee lue = importeEtDitLeTemps(chemin);
    QCOMPARE(lue.erreur, QString());
    QVERIFY(!lue.image.isNull());
    // The one-pixel picture has no quarters to look at, so it is enough that it is read and has
    // the right size.
    if (octets == kGif) {
        QCOMPARE(lue.image.size(), QSize(1, 1));
        return;
    }
    if (tolerance < 0) {
        QCOMPARE(lue.image.size(), QSize(80, 80));
        return;
    }
    QCOMPARE(lue.image.size(), QSize(80, 60));
    // The middle of each 40 x 30 quarter, far from the borders, where lossy compression mixes
    // neighbouring colours.
    const struct { QPoint ou; QRgb couleur; } attendus[] = {
        {{20, 15}, kRouge}, {{60, 15}, kVert}, {{20, 45}, kBleu}, {{60, 45}, kJaune}};
    for (const auto &a : attendus) {
        const QRgb lu = lue.image.pixel(a.ou);
        const auto proche = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
        QVERIFY2(proche(qRed(lu), qRed(a.couleur)) && proche(qGreen(lu), qGreen(a.couleur))
                     && proche(qBlue(lu), qBlue(a.couleur)),
                 qPrintable(u"%1,%2: %3"_qs.arg(a.ou.x()).arg(a.ou.y()).arg(lu, 8, 16)));
    }
}

void TestImportImage::refuse_data()
{
    // How the file named "photo" is made in the test's folder, and the message.
    QTest::addColumn<QString>("cas");
    // The value of "cas" picks a branch in refuse(), and the two spellings must agree: a value
    // that matches no branch makes no file at all, which is just what "absent" relies on.
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("erreur");

    const QImage photo = quadrants(80, 60);
    const QByteArray png = enregistre(photo, "png");
    const QByteArray jpeg = enregistre(photo, "jpeg");
    const QByteArray bmp = enregistre(photo, "bmp");
    const QString abimee = u"L'image « photo » est abîmée ou incomplète."_qs;
    const QString pasImage = u"Le fichier « photo » n'est pas une image que le jeu sait lire."_qs;
    const QString special = u"« photo » n'est pas un fichier ordinaire : choisissez une image."_qs;
    const QString absent = u"Le fichier « photo » n'existe pas."_qs;
    const QByteArray rien;

    QTest::newRow("dossier") << u"dossier"_qs << rien << u"« photo » est un dossier, pas une image."_qs;
    QTest::newRow("fifo") << u"fifo"_qs << rien << special;
    QTest::newRow("lien vers une fifo") << u"lien fifo"_qs << rien << special;
    QTest::newRow("périphérique") << u"/dev/null"_qs << rien << special;
    QTest::newRow("absent") << u"absent"_qs << rien << absent;
    QTest::newRow("lien cassé") << u"lien cassé"_qs << rien << absent;
    QTest::newRow("vide") << u"fichier"_qs << rien << pasImage;
    QTest::newRow("texte") << u"fichier"_qs << QByteArray("Ceci n'est pas une image.\n") << pasImage;
    // One megabyte over the limit that the message gives.
    QTest::newRow("trop gros") << u"65 Mo"_qs << rien
                               << u"Le fichier « photo » est trop gros : le jeu lit des images "
                                  "d'au plus 64 Mo."_qs;

    QTest::newRow("png coupé") << u"fichier"_qs << png.left(png.size() / 2) << abimee;
    QTest::newRow("jpeg coupé") << u"fichier"_qs << jpeg.left(jpeg.size() / 2) << abimee;
    // Only the two-byte end marker is missing: every scan is there, and the file must still be
    // refused as incomplete.
    QTest::newRow("jpeg sans sa fin") << u"fichier"_qs << jpeg.left(jpeg.size() - 2) << abimee;
    QTest::newRow("bmp coupé") << u"fichier"_qs << bmp.left(bmp.size() / 2) << abimee;
    // The six bytes dropped are all that follows the picture's descriptor: the code size, the data
    // blocks and the trailer. The sizes are intact, but no pixel can be had.
    QTest::newRow("gif coupé") << u"gif"_qs << kGif.left(kGif.size() - 6) << abimee;
    const QByteArray gifPhoto = gif(photo);
    QTest::newRow("gif coupé en deux") << u"gif"_qs << gifPhoto.left(gifPhoto.size() / 2) << abimee;
    // No byte before the picture separator is a comma, so the first one found is the separator.
    // Sixteen bytes from it keep the ten of the descriptor, the code size, a block length and the
    // first four bytes of codes.
    QTest::newRow("gif coupé après sa première ligne")
        << u"gif"_qs << gifPhoto.left(gifPhoto.indexOf(',') + 16) << abimee;
    // The bytes are left empty here because refuse() makes them itself, once it knows that a WebP
    // writer exists.
    QTest::newRow("webp coupé") << u"webp"_qs << QByteArray() << abimee;
    QByteArray brouille = png;
    // XOR with a value other than zero changes each of the 16 bytes while the length stays the
    // same, so this is damage that a check on the file's size would not notice.
    for (qsizetype i = png.size() / 2; i < png.size() / 2 + 16; ++i)
        brouille[i] = char(brouille[i] ^ 0x5A);
    QTest::newRow("png brouillé") << u"fichier"_qs << brouille << abimee;
    // The signature alone is enough to name the format, so the message expected is that of a
    // damaged picture, not that of a file which is no picture.
    QTest::newRow("signature png seule") << u"fichier"_qs << png.left(8) << abimee;

    QTest::newRow("png de 50 000 x 50 000") << u"fichier"_qs << pngAnnoncant(50000, 50000)
                                            << tropGrande(50000, 50000);
    // 40 008 000 pixels, just past the 40 million allowed, where the rows of 50 000 x 50 000 are
    // far beyond.
    QTest::newRow("png de 8 000 x 5 001") << u"fichier"_qs << pngAnnoncant(8000, 5001)
                                          << tropGrande(8000, 5001);
    QTest::newRow("jpeg de 50 000 x 50 000") << u"fichier"_qs << jpegAnnoncant50000()
                                             << tropGrande(50000, 50000);
    QTest::newRow("bmp de 50 000 x 50 000") << u"fichier"_qs << bmpAnnoncant50000()
                                            << tropGrande(50000, 50000);
    QByteArray gifGeant = kGif;
    // Bytes 6 to 9 hold the width and height of the GIF's screen. The picture inside still says 1
    // x 1, so the refusal must come from the screen's size.
    gifGeant.replace(6, 4, QByteArray(4, '\xFF'));
    QTest::newRow("gif de 65 535 x 65 535") << u"gif"_qs << gifGeant << tropGrande(65535, 65535);

    // Within every other limit, a decoder's pass over 36 million pixels for each scan.
    const QString passes = u"L'image « photo » est faite de trop de passes (plus de 300) : "
                           "enregistrez-la de nouveau en JPEG ordinaire ou en PNG."_qs;
    const QByteArray lent = jpegAPasses(6000, 10000);
    // Keeps the row's title true: if the generated file changed size, the run would stop here
    // rather than report a wrong figure.
    if (lent.size() / 1000 != 801)
        qFatal("the slow JPEG is %lld bytes", qint64(lent.size()));
    QTest::newRow("jpeg de 10 000 passes, 801 Ko, 36 Mpx") << u"fichier"_qs << lent << passes;
    QTest::newRow("jpeg de 301 passes") << u"fichier"_qs << jpegAPasses(80, kPassesJpegMax + 1)
                                        << passes;

    // Formats the plugins decode but the game does not name.
    for (const char *format : {"tiff", "ico", "tga", "mng", "ppm", "xpm"})
        QTest::newRow(format) << u"autre format"_qs << autreFormat(format) << pasImage;
}

void TestImportImage::refuse()
{
    QFETCH(QString, cas);
    QFETCH(QByteArray, octets);
    QFETCH(QString, erreur);

    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QString chemin = dossier.filePath(u"photo"_qs);
    const QByteArray local = QFile::encodeName(chemin);
    if (cas == u"dossier") {
        QVERIFY(QDir().mkdir(chemin));
    } else if (cas == u"fifo") {
        // Nothing has the other end of the fifo open, so an ordinary open for reading would block:
        // an import that did so would hang here. The link to a fifo below checks the same through
        // a symbolic link.
        QCOMPARE(::mkfifo(local.constData(), 0600), 0);
    } else if (cas == u"lien fifo") {
        const QString fifo = dossier.filePath(u"tube"_qs);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, chemin));
    } else if (cas == u"/dev/null") {
        QVERIFY(QFile::link(u"/dev/null"_qs, chemin));
    } else if (cas == u"lien cassé") {
        // The target is never created, so the link exists but leads nowhere and must be reported
        // like a missing file.
        QVERIFY(QFile::link(dossier.filePath(u"parti"_qs), chemin));
    } else if (cas == u"65 Mo") {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(65 * 1024 * 1024)); // sparse: nothing is written
    } else if (cas == u"gif" || cas == u"webp") {
        if (!lisible(cas.toLatin1().constData()))
            QSKIP("no image plugin for this format here");
        if (cas == u"webp") {
            if (!QImageWriter::supportedImageFormats().contains("webp"))
                QSKIP("no WebP writer here");
            const QByteArray webp = enregistre(quadrants(80, 60), "webp");
            octets = webp.left(webp.size() / 2);
        }
        QVERIFY(ecritFichier(chemin, octets));
    } else if (cas == u"autre format") {
        // The row is named after its format, so the tag doubles as the format name given to Qt;
        // renaming such a row would break the check.
        const QByteArray format = QTest::currentDataTag();
        if (!lisible(format.constData()) || octets.isEmpty())
            QSKIP("no image plugin for this format here");
        // Qt itself reads it, so only the game's own list refuses it.
        QVERIFY(!QImage::fromData(octets, format.constData()).isNull());
        QVERIFY(ecritFichier(chemin, octets));
    } else if (cas == u"fichier") {
        QVERIFY(ecritFichier(chemin, octets));
    }

    // Read once the file is made, so that the memory used to build it is not charged to the
    // import.
    const long avant = picMemoireKo();
    const ImageImportee lue = importeEtDitLeTemps(chemin);
    QCOMPARE(lue.erreur, erreur);
    QVERIFY(lue.image.isNull());
    // Nothing near the claimed size was ever decoded into.
    const long croissanceKo = picMemoireKo() - avant;
    // 64 MB is well under what the refused pictures would need: at four bytes a pixel, the
    // 36-million-pixel JPEG alone takes 144 MB.
    QVERIFY2(croissanceKo < 64 * 1024, qPrintable(u"%1 kB more"_qs.arg(croissanceKo)));
}

void TestImportImage::refuseUnFichierIllisible()
{
    const QByteArray png = enregistre(quadrants(8, 8), "png");
    // Root can read a file whatever its mode, so with root's rights the write-only file would open
    // and the expected error would not come. A failed QVERIFY in the lambda leaves only the
    // lambda.
    sansPrivileges([png] {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString chemin = dossier.filePath(u"photo"_qs);
        QVERIFY(ecritFichier(chemin, png));
        QVERIFY(QFile::setPermissions(chemin, QFileDevice::WriteOwner));
        const ImageImportee lue = importeImage(chemin);
        QCOMPARE(lue.erreur, u"Le fichier « photo » ne peut pas être lu."_qs);
        QVERIFY(lue.image.isNull());
    });
}

void TestImportImage::arreteLaLecture_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("annulee");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<QString>("erreur");

    const QByteArray png = enregistre(quadrants(80, 60), "png");
    QTest::newRow("lue dans son délai") << png << false << 20000 << QString();
    // The deadline is as long as in the row above, so only the cancelled flag can explain the
    // refusal.
    QTest::newRow("annulée") << png << true << 20000
                             << u"La lecture de « photo » est annulée."_qs;
    // As many scans as are taken, of 36 million pixels: about ten seconds to decode whole.
    QTest::newRow("jpeg de 300 passes, 36 Mpx, délai d'une demi-seconde")
        << jpegAPasses(6000, kPassesJpegMax) << false << 500
        << u"L'image « photo » est trop longue à lire : choisissez-en une autre."_qs;
}

// A reading cancelled or past its deadline stops soon, on the way, and is refused: what the
// decoder had is not the picture.
void TestImportImage::arreteLaLecture()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, annulee);
    QFETCH(int, delaiMs);
    QFETCH(QString, erreur);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"photo"_qs);
    QVERIFY(ecritFichier(chemin, octets));
    ArretImport arret;
    // Set before the import starts, and the deadline begins on the next line, after the file is
    // written: the time spent writing up to a large JPEG does not count against it.
    arret.annulee = annulee;
    arret.delai = QDeadlineTimer(delaiMs);
    const ImageImportee lue = importeEtDitLeTemps(chemin, &arret);
    QCOMPARE(lue.erreur, erreur);
    // An image comes back exactly when no error is expected; a partly decoded one must not be
    // returned beside a message.
    QCOMPARE(lue.image.isNull(), !erreur.isEmpty());
}

void TestImportImage::cadre_data()
{
    // A 128 x 96 photo in quarters; the frame asked, the frame kept, and the colour of the
    // middle of each quarter of the 64 x 64 result (top left, top right, bottom left, bottom
    // right).
    QTest::addColumn<QRect>("demande");
    QTest::addColumn<QRect>("garde");
    QTest::addColumn<QList<QRgb>>("couleurs");

    const QList<QRgb> quatre{kRouge, kVert, kBleu, kJaune};
    // The photo's quarters meet at x = 64, y = 48, and this frame is centred there: 16 + 96 / 2 =
    // 64.
    QTest::newRow("au milieu") << QRect(16, 0, 96, 96) << QRect(16, 0, 96, 96) << quatre;
    // The side is cut to the photo's height, 96, and the frame starts at the corner. The middle of
    // the right half, x = 48 in the result, then comes from 48 * 96 / 64 = 72, still right of 64
    // and so green.
    QTest::newRow("plus grand que la photo") << QRect(-50, -50, 500, 500) << QRect(0, 0, 96, 96)
                                             << quatre;
    QTest::newRow("le quart vert") << QRect(64, 0, 48, 48) << QRect(64, 0, 48, 48)
                                   << QList<QRgb>{kVert, kVert, kVert, kVert};
    // The frame is moved back inside and keeps its size: 128 - 32 = 96 across and 96 - 32 = 64
    // down.
    QTest::newRow("dépasse en bas à droite")
        << QRect(100, 90, 32, 32) << QRect(96, 64, 32, 32) << QList<QRgb>(4, kJaune);
    QTest::newRow("rectangle: son petit côté") << QRect(0, 48, 64, 20) << QRect(0, 48, 20, 20)
                                               << QList<QRgb>(4, kBleu);
    QTest::newRow("un pixel agrandi") << QRect(127, 0, 1, 1) << QRect(127, 0, 1, 1)
                                      << QList<QRgb>(4, kVert);
    // An empty request still yields a frame of one pixel, at the place asked.
    QTest::newRow("vide") << QRect(40, 40, 0, 0) << QRect(40, 40, 1, 1) << QList<QRgb>(4, kRouge);
}

void TestImportImage::cadre()
{
    QFETCH(QRect, demande);
    QFETCH(QRect, garde);
    QFETCH(QList<QRgb>, couleurs);

    const QImage photo = quadrants(128, 96);
    QCOMPARE(cadreDansPhoto(photo.size(), demande), garde);
    const QImage image = cadreImage(photo, demande);
    QCOMPARE(image.size(), QSize(64, 64));
    QVERIFY(!image.hasAlphaChannel());
    // Same order as the colours of each row. The points lie away from where colours meet, so they
    // can be compared exactly even though scaling blends the borders.
    const QPoint milieux[] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(image.pixel(milieux[i]), couleurs[i]);
}

// Transparent on the left, red on the right: shown over the game's aqua, and smooth at the
// edge between the two.
void TestImportImage::cadreTransparentSurAqua()
{
    // The format must have an alpha channel, or the left side could not be transparent.
    QImage photo(100, 100, QImage::Format_ARGB32);
    photo.fill(Qt::transparent);
    QPainter p(&photo);
    // Red starts at 51 so that the edge falls inside a pixel of the result: each covers 100 / 64 =
    // 1.5625 columns, and number 32 spans 50 to 51.5625, partly transparent and partly red. An
    // edge on a pixel's border might show no blend.
    p.fillRect(51, 0, 49, 100, QColor(kRouge));
    p.end();
    const QImage image = cadreImage(photo, QRect(0, 0, 100, 100));
    QCOMPARE(image.size(), QSize(64, 64));
    QCOMPARE(image.pixel(5, 30), kAqua);
    QCOMPARE(image.pixel(58, 30), kRouge);
    // Smooth: the edge is a blend, neither aqua nor red.
    const QRgb bord = image.pixel(32, 30);
    // Red can only come from the right side and green only from the aqua behind the left one, so
    // both above zero prove a mix of the two.
    QVERIFY2(bord != kAqua && bord != kRouge && qRed(bord) > 0 && qGreen(bord) > 0,
             qPrintable(QString::number(bord, 16)));
    QVERIFY(cadreImage(QImage(), QRect(0, 0, 10, 10)).isNull());
}

// No GUI application is needed: QImage, and QPainter on a QImage, work without one. The .moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImportImage)
#include "tst_importimage.moc"
