/*
 * Times decodeBmp on pictures made in memory, from 1 to 24 bits per pixel and with run-length
 * coding. decode_data builds the files, through Qt's BMP writer or by hand for RLE8, and decode
 * first checks that each one is accepted, so that a quick refusal cannot pass for a quick
 * decoding.
 */
#include "game/LecteurBmp.h"

#include <QBuffer>
#include <QTest>

// How long a picture takes to decode: one per new word, so well under a frame is enough.
class BenchLecteurBmp : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

namespace {

// qRgb keeps the low byte of each value, so the gradients wrap: x = 40 gives 280, stored as 24.
QImage motif(int largeur, int hauteur)
{
    QImage im(largeur, hauteur, QImage::Format_RGB32);
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            im.setPixel(x, y, qRgb(x * 7, y * 3, (x ^ y) & 0xFF));
    return im;
}

QByteArray enBmp(const QImage &im)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    im.save(&tampon, "BMP");
    return octets;
}

void ecrit32(QByteArray &o, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        o.append(char((v >> (8 * i)) & 0xFF));
}

// An RLE8 picture of bands 16 pixels wide, the kind a paint program makes.
QByteArray enRle8(int largeur, int hauteur)
{
    QByteArray donnees;
    for (int y = 0; y < hauteur; ++y) {
        // Each run is a length and a colour index: a row of 331 pixels takes 20 runs of 16 and one
        // of 11.
        for (int x = 0; x < largeur; x += 16) {
            donnees.append(char(qMin(16, largeur - x)));
            donnees.append(char((x / 16 + y / 8) % 256));
        }
        // Two zeros end a row; 0 then 1, after the loop, ends the picture.
        donnees.append(2, '\0');
    }
    donnees.append('\0');
    donnees.append('\1');
    QByteArray o("BM");
    ecrit32(o, uint32_t(14 + 40 + 1024 + donnees.size()));
    ecrit32(o, 0);
    ecrit32(o, 14 + 40 + 1024);
    // 0x00080001 holds two 16-bit fields, one plane and 8 bits per pixel; the 1 after it selects
    // RLE8.
    for (uint32_t v : {40u, uint32_t(largeur), uint32_t(hauteur), 0x00080001u, 1u, uint32_t(donnees.size()),
                       2835u, 2835u, 256u, 0u})
        ecrit32(o, v);
    for (int i = 0; i < 256; ++i)
        ecrit32(o, uint32_t(i * 0x010101));
    return o + donnees;
}

} // namespace

void BenchLecteurBmp::decode_data()
{
    QTest::addColumn<QByteArray>("fichier");
    const QImage jeu = motif(331, 255);
    QTest::newRow("331x255, 24 bpp") << enBmp(jeu);
    QTest::newRow("331x255, 8 bpp") << enBmp(jeu.convertToFormat(QImage::Format_Indexed8));
    QTest::newRow("331x255, 1 bpp") << enBmp(jeu.convertToFormat(QImage::Format_Mono));
    QTest::newRow("331x255, RLE8") << enRle8(331, 255);
    QTest::newRow("2000x2000, 24 bpp") << enBmp(motif(2000, 2000));
}

void BenchLecteurBmp::decode()
{
    QFETCH(QByteArray, fichier);
    QCOMPARE(decodeBmp(fichier).erreur, ErreurImage::Aucune);
    QBENCHMARK {
        decodeBmp(fichier);
    }
}

QTEST_APPLESS_MAIN(BenchLecteurBmp)
#include "bench_lecteurbmp.moc"
