#include "game/Cp1252.h"

#include <QList>

#include <array>

namespace {

// 0x80..0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kHaut = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int octetCp1252(char32_t c)
{
    // Latin-1 outside 0x80..0x9F first: the common case, and none of kHaut lies there.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < int(kHaut.size()); ++i) {
        if (kHaut[i] == c)
            return 0x80 + i;
    }
    return -1;
}

QByteArray versCp1252(QStringView texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    // By UTF-16 unit: a surrogate has no byte, as the character it belongs to has none.
    for (QChar c : texte) {
        const int o = octetCp1252(c.unicode());
        if (o >= 0)
            octets.append(char(o));
    }
    return octets;
}

QString depuisCp1252(QByteArrayView octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (char o : octets) {
        const auto u = static_cast<unsigned char>(o);
        texte.append(u >= 0x80 && u < 0xA0 ? QChar(kHaut[u - 0x80]) : QChar(u));
    }
    return texte;
}

uint8_t minusculeCp1252(uint8_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return uint8_t(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A; // Š
    case 0x8C: return 0x9C; // Œ
    case 0x8E: return 0x9E; // Ž
    case 0x9F: return 0xFF; // Ÿ
    default: return c;
    }
}
