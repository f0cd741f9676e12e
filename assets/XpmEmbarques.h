#pragma once

#include <QImage>

#include <string_view>

// The pixel art, compiled into the program: an XPM master is C source, so each file is included
// as it stands and a picture is built from its array. No image reader runs, which would first
// load every image-format plugin installed.
using Xpm = const char *const *;

// The master at a path under assets/, such as "glyphs/Alphabet.xpm"; nullptr for any other path.
Xpm xpmEmbarque(std::string_view chemin);
// Its picture; a null image for an unknown path.
QImage imageEmbarquee(std::string_view chemin);
