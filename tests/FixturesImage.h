#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

// A progressive JPEG of cote x cote pixels, one grey, whose small last scan comes again until
// the file has passes scans: each scan is a pass of the decoder over the whole picture, so a
// large one with many scans takes long to decode in a small file.
inline QByteArray jpegAPasses(int cote, int passes)
{
    QImage image(cote, cote, QImage::Format_RGB32);
    image.fill(qRgb(120, 130, 140));
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "jpeg");
    ecrivain.setProgressiveScanWrite(true);
    ecrivain.setQuality(50);
    if (!ecrivain.write(image))
        qFatal("cannot write a progressive JPEG");
    const QByteArray sos("\xFF\xDA", 2);
    const qsizetype derniere = jpeg.lastIndexOf(sos);
    const QByteArray balayage = jpeg.mid(derniere, jpeg.size() - 2 - derniere);
    int deja = 0;
    for (qsizetype i = jpeg.indexOf(sos); i >= 0; i = jpeg.indexOf(sos, i + 2))
        ++deja;
    QByteArray fichier = jpeg.left(jpeg.size() - 2);
    for (int i = deja; i < passes; ++i)
        fichier += balayage;
    return fichier + QByteArray("\xFF\xD9", 2);
}
