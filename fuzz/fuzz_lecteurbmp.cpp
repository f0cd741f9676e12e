// Any bytes through the picture reader: no crash, no hang, one of the three outcomes, and a
// picture never bigger than the file's bytes can describe.

#include "game/LecteurBmp.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ImageLue lue = decodeBmp(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    switch (lue.erreur) {
    case ErreurImage::Aucune: {
        const QImage &im = lue.image;
        if (im.isNull() || im.format() != QImage::Format_RGB32)
            std::abort();
        const qint64 pixels = qint64(im.width()) * im.height();
        // A full RLE run is 255 pixels in two bytes; nothing describes more per byte.
        if (pixels > std::max<qint64>(qint64(1) << 20, 256 * qint64(size)))
            std::abort();
        break;
    }
    case ErreurImage::Format:
    case ErreurImage::Lecture:
        if (!lue.image.isNull())
            std::abort();
        break;
    case ErreurImage::Ouverture:
        // Only the file layer cannot open.
        std::abort();
    }
    return 0;
}
