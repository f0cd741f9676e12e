/*
 * Searches the compiled-in table for a path, entry by entry, and wraps the pixels found in a
 * QImage, four bytes to a pixel.
 */
#include "assets/XpmEmbarques.h"

QImage imageEmbarquee(std::string_view chemin)
{
    for (int i = 0; i < kNombrePixelsEmbarques; ++i) {
        const PixelsEmbarques &m = kPixelsEmbarques[i];
        if (m.chemin == chemin)
            // Read-only data: the image copies it before any change.
            return QImage(reinterpret_cast<const uchar *>(m.pixels), m.largeur, m.hauteur,
                          m.largeur * 4, m.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    return QImage();
}
