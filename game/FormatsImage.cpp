#include "game/FormatsImage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// A marker with no length after it: the start and end of the picture, the restarts.
bool marqueurSeul(uint8_t m)
{
    return m == 0xD8 || m == 0xD9 || m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

// Past a scan's coded data, to the marker that ends it: in the data a 0xFF is followed by 0
// (a stuffed byte) or by a restart marker.
qsizetype finDuBalayage(const QByteArray &o, qsizetype i)
{
    for (; i + 1 < o.size(); ++i) {
        const auto suivant = uint8_t(o[i + 1]);
        if (uint8_t(o[i]) == 0xFF && suivant != 0x00 && !(suivant >= 0xD0 && suivant <= 0xD7))
            return i;
    }
    return o.size();
}

quint32 petitBoutiste(const QByteArray &o, qsizetype i, int n)
{
    quint32 v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = (v << 8) | uint8_t(o[i + k]);
    return v;
}

// Past the data sub-blocks at i (each a length byte and its bytes, the last of length 0);
// -1 when the file ends first.
qsizetype apresSousBlocs(const QByteArray &o, qsizetype i)
{
    while (i < o.size()) {
        const int n = uint8_t(o[i]);
        ++i;
        if (n == 0)
            return i;
        i += n;
    }
    return -1;
}

} // namespace

StructureJpeg structureJpeg(const QByteArray &o)
{
    StructureJpeg s;
    // Segments are skipped by their lengths: an embedded thumbnail has its own end marker.
    qsizetype i = 2;  // past the start marker
    while (i + 1 < o.size()) {
        if (uint8_t(o[i]) != 0xFF) {  // stray bytes before a marker, as decoders allow
            ++i;
            continue;
        }
        const auto marqueur = uint8_t(o[i + 1]);
        if (marqueur == 0xFF || marqueur == 0x00) {  // padding
            ++i;
            continue;
        }
        if (marqueur == 0xD9) {
            s.complete = s.passes > 0;
            return s;
        }
        if (marqueurSeul(marqueur)) {
            i += 2;
            continue;
        }
        if (i + 4 > o.size())
            return s;
        const qsizetype longueur = (qsizetype(uint8_t(o[i + 2])) << 8) | uint8_t(o[i + 3]);
        if (longueur < 2)
            return s;
        i += 2 + longueur;
        if (marqueur == 0xDA) {  // a scan: its coded data runs to the next marker
            if (++s.passes > kPassesJpegMax)
                return s;
            i = finDuBalayage(o, i);
        }
    }
    return s;
}

StructureGif structureGif(const QByteArray &o)
{
    StructureGif s;
    if (o.size() < 13)
        return s;
    QSize taille(int(petitBoutiste(o, 6, 2)), int(petitBoutiste(o, 8, 2)));
    const auto drapeaux = uint8_t(o[10]);
    qsizetype i = 13 + ((drapeaux & 0x80) ? 3 << ((drapeaux & 7) + 1) : 0);
    bool image = false;
    while (i < o.size()) {
        const auto bloc = uint8_t(o[i]);
        if (bloc == 0x3B)  // the end of the file
            break;
        if (bloc == 0x21) {  // an extension: its label, then its sub-blocks
            i = apresSousBlocs(o, i + 2);
        } else if (bloc == 0x2C && i + 10 <= o.size()) {  // a picture
            if (!image)
                taille = taille.expandedTo(
                    QSize(int(petitBoutiste(o, i + 1, 2) + petitBoutiste(o, i + 5, 2)),
                          int(petitBoutiste(o, i + 3, 2) + petitBoutiste(o, i + 7, 2))));
            const auto local = uint8_t(o[i + 9]);
            i += 10 + ((local & 0x80) ? 3 << ((local & 7) + 1) : 0);
            // The code size, then the coded pixels.
            i = apresSousBlocs(o, i + 1);
            image = image || i >= 0;
        } else {
            i = -1;
        }
        if (i < 0)
            return {false, taille};
    }
    return {image, taille};
}

QSize tailleBmp(const QByteArray &o)
{
    if (o.size() < 26)
        return {};
    const quint32 entete = petitBoutiste(o, 14, 4);
    if (entete == 12)
        return {int(petitBoutiste(o, 18, 2)), int(petitBoutiste(o, 20, 2))};
    if (entete < 40)
        return {};
    const qint64 largeur = qint32(petitBoutiste(o, 18, 4)), hauteur = qint32(petitBoutiste(o, 22, 4));
    // A negative height is a picture stored top down.
    const auto borne = [](qint64 v) { return int(std::min<qint64>(std::abs(v), INT_MAX)); };
    return {borne(largeur), borne(hauteur)};
}
