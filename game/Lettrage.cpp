#include "game/Lettrage.h"

#include <algorithm>
#include <iterator>

namespace {

// The 14 accented letters of the catalogue, in Windows-1252, with the internal code of each
// in the lowercase styles and the plain letter the capitals draw instead.
struct Accent {
    uint8_t code;
    uint8_t interne;
    char simple;
};
constexpr Accent kAccents[] = {
    {0xE2, 127, 'a'}, {0xE0, 128, 'a'}, {0xE9, 129, 'e'}, {0xEA, 130, 'e'}, {0xE8, 131, 'e'},
    {0xEB, 132, 'e'}, {0xEE, 133, 'i'}, {0xEF, 134, 'i'}, {0xF4, 135, 'o'}, {0xF6, 136, 'o'},
    {0xFB, 137, 'u'}, {0xF9, 138, 'u'}, {0xFC, 139, 'u'}, {0xE7, 140, 'c'},
};

} // namespace

int Lettrage::codeInterne(uint8_t c, uint8_t style)
{
    switch (c) {
    case ' ': return 124;
    case '\'': return 125;
    case '-': return 126;
    default: break;
    }
    for (const Accent &a : kAccents) {
        if (a.code == c)
            return style == Majuscules ? a.simple : a.interne;
    }
    return c;
}

bool Lettrage::estAccentuee(uint8_t c)
{
    return std::any_of(std::begin(kAccents), std::end(kAccents),
                       [c](const Accent &a) { return a.code == c; });
}
