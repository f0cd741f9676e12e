// Writes the pixel-art application icon as a PNG enlarged by a whole factor, each pixel
// becoming a square block: desktop icon sizes without the blur of smooth scaling.
// usage: vistalou-icon-scale IN.xpm FACTOR OUT.png

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IN.xpm FACTOR OUT.png\n", argv[0]);
        return 2;
    }
    bool ok = false;
    const int facteur = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || facteur < 1 || facteur > 16) {
        std::fprintf(stderr, "%s: the factor must be a whole number from 1 to 16\n", argv[0]);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QImage grande = image.scaled(image.size() * facteur, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation);
    if (!grande.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
