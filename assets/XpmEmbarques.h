#pragma once

#include <QImage>

#include <string_view>

// The pixel art, compiled into the program: the build decodes each XPM master (the reviewed
// text files under assets/) into its pixels, and the program wraps them without a copy. No
// image reader runs at start (it would first load every image-format plugin installed), and
// no decoding either.

// The picture of the master at a path under assets/, such as "glyphs/Alphabet.xpm": RGB32, or
// ARGB32 for a master with transparent pixels. A null image for any other path.
QImage imageEmbarquee(std::string_view chemin);

// One decoded master, as the build writes it.
struct PixelsEmbarques {
    std::string_view chemin;
    int largeur;
    int hauteur;
    bool alpha;
    const quint32 *pixels;
};
extern const PixelsEmbarques kPixelsEmbarques[];
extern const int kNombrePixelsEmbarques;
