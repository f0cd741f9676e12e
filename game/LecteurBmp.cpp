#include "game/LecteurBmp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

// What is read, and how the doubtful cases are settled:
// - headers of 12 (OS/2 core, 3-byte palette entries), 40, 52, 56, 108 and 124 bytes; any other
//   size is Format. The file header's size field is not used: writers often get it wrong.
// - 1, 4, 8, 24 bits per pixel, and 16 and 32 with fixed or BI_BITFIELDS masks (in the header,
//   or in the 12 or 16 bytes after a 40-byte one); RLE8 with 8 bits and RLE4 with 4 bits, only
//   bottom-up. Every other depth or compression is Format.
// - Width 1..32767 and height 1..32767 (a negative height is top-down); anything else is Format.
// - The palette holds biClrUsed entries (2^bpp when 0), at most 2^bpp, and no more than fit
//   before bfOffBits; an indexed picture left without any colour is Format. A pixel whose
//   index lies beyond the palette is black.
// - bfOffBits 0 means "right after the palette"; an offset inside the headers is Format, one
//   past the end of the file is Lecture.
// - A file that ends inside a header, the palette or the rows the header announces is
//   Lecture; for RLE, the data is biSizeImage bytes (the rest of the file when 0). An RLE
//   stream that stops without its end-of-bitmap code leaves the rest in colour 0, as do the
//   pixels that delta and end-of-line codes skip.
// - Dimensions are checked against the data first (so a big header in a small file is
//   Lecture); then the picture may hold at most kPixelsMax pixels (Format).

namespace {

constexpr qint64 kCoteMax = 32767;
// Every 24-bit file under the file size limit fits; only giant 1-bit pictures do not.
constexpr qint64 kPixelsMax = qint64(1) << 25;
// RLE codes can skip any number of pixels in 2 bytes, so the header alone would let a few
// bytes claim a giant picture. Real pictures stay far below 256 pixels per byte of data
// (a full run is 255 pixels in 2 bytes); every picture up to a megapixel is accepted whatever
// its data, which keeps the memory a small multiple of the file.
constexpr qint64 kPixelsRleMin = qint64(1) << 20;
constexpr qint64 kPixelsParOctetRle = 256;

enum : uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

constexpr qint64 kTailleEnteteFichier = 14;
constexpr uint32_t kTailleEnteteCore = 12;
constexpr uint32_t kTailleEnteteInfo = 40;

uint16_t lit16(const uchar *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t lit32(const uchar *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

ImageLue echec(ErreurImage e)
{
    return {QImage(), e};
}

// One colour channel of a 16- or 32-bit pixel, brought to 8 bits: a narrower field repeats its
// bits (5-bit 31 is 255, full white), a wider one keeps its top 8.
class Canal {
public:
    explicit Canal(uint32_t masque)
        : m_masque(masque)
        , m_decalage(masque ? std::countr_zero(masque) : 0)
        , m_bits(std::bit_width(masque >> m_decalage))
    {
    }
    uint32_t operator()(uint32_t pixel) const
    {
        const uint32_t v = (pixel & m_masque) >> m_decalage;
        if (m_bits == 0)
            return 0;
        if (m_bits >= 8)
            return v >> (m_bits - 8);
        uint32_t r = 0;
        for (int pos = 8 - m_bits; pos > -m_bits; pos -= m_bits)
            r |= pos >= 0 ? v << pos : v >> -pos;
        return r & 0xFF;
    }

private:
    uint32_t m_masque;
    int m_decalage;
    int m_bits;
};

struct Masques {
    Canal rouge, vert, bleu;
    QRgb operator()(uint32_t pixel) const { return qRgb(rouge(pixel), vert(pixel), bleu(pixel)); }
};

using Palette = std::array<QRgb, 256>;

// The bytes of one row of an uncompressed picture: its bits, in whole 32-bit words.
qint64 pasDeLigne(qint64 largeur, int bpp)
{
    return (largeur * bpp + 31) / 32 * 4;
}

// What the headers say, once checked.
struct Entete {
    qint64 largeur = 0;
    qint64 hauteur = 0;
    bool hautEnBas = false;
    int bpp = 0;
    uint32_t compression = kBiRgb;
    uint32_t tailleImage = 0;
    uint32_t couleursUtilisees = 0;
    uint32_t offBits = 0;
    bool core = false;           // 3-byte palette entries
    qint64 debutPalette = 0;     // after the headers and the masks that follow them
    uint32_t masqueRouge = 0;
    uint32_t masqueVert = 0;
    uint32_t masqueBleu = 0;

    bool rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Where the pixels start and how many bytes of them there are.
struct Donnees {
    qint64 debut = 0;
    qint64 taille = 0;
};

void decodeLignes(QImage &image, const uchar *donnees, qint64 pas, bool hautEnBas, int bpp,
                  const Palette &palette, const Masques &masques)
{
    const int largeur = image.width();
    const int hauteur = image.height();
    for (int r = 0; r < hauteur; ++r) {
        const uchar *src = donnees + r * pas;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(hautEnBas ? r : hauteur - 1 - r));
        switch (bpp) {
        case 1:
        case 4: {
            const int parOctet = 8 / bpp;
            const unsigned masque = (1u << bpp) - 1;
            for (int x = 0; x < largeur; ++x) {
                const int rang = parOctet - 1 - x % parOctet;
                dst[x] = palette[(src[x / parOctet] >> (rang * bpp)) & masque];
            }
            break;
        }
        case 8:
            for (int x = 0; x < largeur; ++x)
                dst[x] = palette[src[x]];
            break;
        case 16:
            for (int x = 0; x < largeur; ++x)
                dst[x] = masques(lit16(src + 2 * x));
            break;
        case 24:
            for (int x = 0; x < largeur; ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
            break;
        case 32:
            for (int x = 0; x < largeur; ++x)
                dst[x] = masques(lit32(src + 4 * x));
            break;
        }
    }
}

// Every code moves the read position on by at least 2 bytes, so the loop ends by itself; any
// pixel outside the picture is dropped.
void decodeRle(QImage &image, const uchar *donnees, qint64 taille, bool rle4, const Palette &palette)
{
    const qint64 largeur = image.width();
    const qint64 hauteur = image.height();
    image.fill(palette[0]);
    uchar *pixels = image.bits();
    const qint64 pasImage = image.bytesPerLine();
    qint64 x = 0;
    qint64 y = 0;  // counted from the bottom row
    auto pose = [&](qint64 px, unsigned index) {
        reinterpret_cast<QRgb *>(pixels + (hauteur - 1 - y) * pasImage)[px] = palette[index];
    };
    qint64 pos = 0;
    while (taille - pos >= 2 && y < hauteur) {
        const unsigned n = donnees[pos];
        const unsigned v = donnees[pos + 1];
        pos += 2;
        if (n > 0) {
            const qint64 fin = std::min<qint64>(x + n, largeur);
            for (qint64 px = x; px < fin; ++px)
                pose(px, rle4 ? ((px - x) % 2 == 0 ? v >> 4 : v & 0x0F) : v);
            x += n;
        } else if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (taille - pos < 2)
                break;
            x += donnees[pos];
            y += donnees[pos + 1];
            pos += 2;
        } else {
            // An absolute run of v pixels, padded to a whole number of 16-bit words.
            const qint64 octets = rle4 ? (v + 1) / 2 : v;
            const qint64 presents = std::min(octets, taille - pos);
            const qint64 nombre = std::min<qint64>(v, rle4 ? 2 * presents : presents);
            const qint64 fin = std::min(x + nombre, largeur);
            for (qint64 px = x; px < fin; ++px) {
                const qint64 i = px - x;
                const unsigned o = donnees[pos + (rle4 ? i / 2 : i)];
                pose(px, rle4 ? (i % 2 == 0 ? o >> 4 : o & 0x0F) : o);
            }
            x += v;
            pos += (octets + 1) & ~qint64(1);
        }
    }
}

// The file header: the signature, where the pixels start, and the bitmap header's size, which
// must be one of the known ones and lie within the file.
ErreurImage litEnteteFichier(const uchar *d, qint64 taille, Entete &h, uint32_t &tailleEntete)
{
    if ((taille >= 1 && d[0] != 'B') || (taille >= 2 && d[1] != 'M'))
        return ErreurImage::Format;
    if (taille < kTailleEnteteFichier + 4)
        return ErreurImage::Lecture;
    h.offBits = lit32(d + 10);
    tailleEntete = lit32(d + 14);
    switch (tailleEntete) {
    case kTailleEnteteCore:
    case kTailleEnteteInfo:
    case 52:
    case 56:
    case 108:
    case 124:
        break;
    default:
        return ErreurImage::Format;
    }
    if (taille < kTailleEnteteFichier + tailleEntete)
        return ErreurImage::Lecture;
    return ErreurImage::Aucune;
}

// The bitmap header's sizes, depth and compression, in the short (OS/2) or the long layout.
ErreurImage litDimensions(const uchar *e, Entete &h)
{
    qint64 hauteurLue;
    if (h.core) {
        h.largeur = lit16(e + 4);
        hauteurLue = lit16(e + 6);
        h.bpp = lit16(e + 10);
    } else {
        h.largeur = int32_t(lit32(e + 4));
        hauteurLue = int32_t(lit32(e + 8));
        h.bpp = lit16(e + 14);
        h.compression = lit32(e + 16);
        h.tailleImage = lit32(e + 20);
        h.couleursUtilisees = lit32(e + 32);
    }
    h.hautEnBas = hauteurLue < 0;
    h.hauteur = h.hautEnBas ? -hauteurLue : hauteurLue;
    if (h.largeur <= 0 || h.largeur > kCoteMax || h.hauteur == 0 || h.hauteur > kCoteMax)
        return ErreurImage::Format;
    return ErreurImage::Aucune;
}

// Whether the depth goes with the compression (run lengths only bottom-up).
bool codageValide(const Entete &h)
{
    const int bpp = h.bpp;
    switch (h.compression) {
    case kBiRgb:
        return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24
               || (!h.core && (bpp == 16 || bpp == 32));
    case kBiRle8:
        return bpp == 8 && !h.hautEnBas;
    case kBiRle4:
        return bpp == 4 && !h.hautEnBas;
    case kBiBitfields:
    case kBiAlphaBitfields:
        return bpp == 16 || bpp == 32;
    }
    return false;
}

// The colour masks and where the palette starts: the masks of BI_BITFIELDS lie inside the
// larger headers, after a 40-byte one.
ErreurImage litMasques(const uchar *d, qint64 taille, uint32_t tailleEntete, Entete &h)
{
    const uchar *e = d + kTailleEnteteFichier;
    const int bpp = h.bpp;
    h.debutPalette = kTailleEnteteFichier + tailleEntete;
    h.masqueRouge = bpp == 16 ? 0x7C00 : 0xFF0000;
    h.masqueVert = bpp == 16 ? 0x03E0 : 0x00FF00;
    h.masqueBleu = bpp == 16 ? 0x001F : 0x0000FF;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        const uchar *m = e + kTailleEnteteInfo;
        if (tailleEntete == kTailleEnteteInfo) {
            h.debutPalette += h.compression == kBiBitfields ? 12 : 16;
            if (taille < h.debutPalette)
                return ErreurImage::Lecture;
        }
        h.masqueRouge = lit32(m);
        h.masqueVert = lit32(m + 4);
        h.masqueBleu = lit32(m + 8);
    }
    return ErreurImage::Aucune;
}

// The file header and the bitmap header: the sizes, the depth, the compression and the masks.
ErreurImage litEntete(const uchar *d, qint64 taille, Entete &h)
{
    uint32_t tailleEntete = 0;
    if (const ErreurImage e = litEnteteFichier(d, taille, h, tailleEntete); e != ErreurImage::Aucune)
        return e;
    h.core = tailleEntete == kTailleEnteteCore;
    if (const ErreurImage e = litDimensions(d + kTailleEnteteFichier, h); e != ErreurImage::Aucune)
        return e;
    if (!codageValide(h))
        return ErreurImage::Format;
    return litMasques(d, taille, tailleEntete, h);
}

// The colours that are there, and where the pixels start.
ErreurImage litPalette(const uchar *d, qint64 taille, const Entete &h, Palette &palette,
                       qint64 &debutDonnees)
{
    const qint64 tailleCouleur = h.core ? 3 : 4;
    qint64 couleursDeclarees = h.couleursUtilisees;
    qint64 couleursLues = 0;
    if (h.bpp <= 8) {
        const qint64 maximum = qint64(1) << h.bpp;
        if (couleursDeclarees == 0)
            couleursDeclarees = maximum;
        couleursLues = std::min(couleursDeclarees, maximum);
    }
    debutDonnees = h.debutPalette + couleursDeclarees * tailleCouleur;
    if (h.offBits != 0) {
        if (h.offBits < h.debutPalette)
            return ErreurImage::Format;
        couleursLues = std::min(couleursLues, (h.offBits - h.debutPalette) / tailleCouleur);
        debutDonnees = h.offBits;
    }
    if (h.bpp <= 8 && couleursLues == 0)
        return ErreurImage::Format;
    if (h.debutPalette + couleursLues * tailleCouleur > taille)
        return ErreurImage::Lecture;
    palette.fill(qRgb(0, 0, 0));
    for (qint64 i = 0; i < couleursLues; ++i) {
        const uchar *c = d + h.debutPalette + i * tailleCouleur;
        palette[i] = qRgb(c[2], c[1], c[0]);
    }
    return ErreurImage::Aucune;
}

// The bytes of pixels the picture needs, checked against the file, and the picture size
// checked against them.
ErreurImage tailleDonnees(qint64 taille, const Entete &h, Donnees &donnees)
{
    if (donnees.debut > taille)
        return ErreurImage::Lecture;
    const qint64 disponible = taille - donnees.debut;
    const qint64 pixels = h.largeur * h.hauteur;
    if (h.rle()) {
        if (h.tailleImage > disponible)
            return ErreurImage::Lecture;
        donnees.taille = h.tailleImage ? h.tailleImage : disponible;
        const qint64 permis = std::max(kPixelsRleMin, kPixelsParOctetRle * donnees.taille);
        if (pixels > std::min(kPixelsMax, permis))
            return ErreurImage::Format;
    } else {
        donnees.taille = pasDeLigne(h.largeur, h.bpp) * h.hauteur;
        if (donnees.taille > disponible)
            return ErreurImage::Lecture;
        if (pixels > kPixelsMax)
            return ErreurImage::Format;
    }
    return ErreurImage::Aucune;
}

} // namespace

ImageLue decodeBmp(QByteArrayView octets)
{
    const auto *d = reinterpret_cast<const uchar *>(octets.data());
    const qint64 taille = octets.size();

    Entete h;
    Palette palette;
    Donnees donnees;
    ErreurImage erreur = litEntete(d, taille, h);
    if (erreur == ErreurImage::Aucune)
        erreur = litPalette(d, taille, h, palette, donnees.debut);
    if (erreur == ErreurImage::Aucune)
        erreur = tailleDonnees(taille, h, donnees);
    if (erreur != ErreurImage::Aucune)
        return echec(erreur);

    QImage image(int(h.largeur), int(h.hauteur), QImage::Format_RGB32);
    if (image.isNull())
        return echec(ErreurImage::Format);
    const uchar *pixels = d + donnees.debut;
    if (h.rle()) {
        decodeRle(image, pixels, donnees.taille, h.compression == kBiRle4, palette);
    } else {
        const Masques masques{Canal(h.masqueRouge), Canal(h.masqueVert), Canal(h.masqueBleu)};
        decodeLignes(image, pixels, pasDeLigne(h.largeur, h.bpp), h.hautEnBas, h.bpp, palette,
                     masques);
    }
    return {image, ErreurImage::Aucune};
}

ImageLue chargeBmp(const QString &chemin)
{
    // Only a regular file: a directory cannot be read, and opening a pipe could block.
    const QFileInfo info(chemin);
    if (!info.isFile())
        return echec(ErreurImage::Ouverture);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return echec(ErreurImage::Ouverture);
    const qint64 taille = fichier.size();
    if (taille > kTailleFichierBmpMax)
        return echec(ErreurImage::Format);
    const QByteArray octets = fichier.read(taille);
    if (fichier.error() != QFileDevice::NoError)
        return echec(ErreurImage::Lecture);
    return decodeBmp(octets);
}

QString messageErreur(ErreurImage e, const QString &chemin)
{
    switch (e) {
    case ErreurImage::Aucune:
        break;
    case ErreurImage::Ouverture:
        return QStringLiteral("Ne peut ouvrir le fichier ") + chemin;
    case ErreurImage::Format:
        return QStringLiteral("Image bitmap incorrecte");
    case ErreurImage::Lecture:
        return QStringLiteral("Erreur de lecture du flux");
    }
    return QString();
}

QString trouveFichier(const QString &dossier, const QString &nom)
{
    const QString exact = dossier + QLatin1Char('/') + nom;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList fichiers = QDir(dossier).entryList(QDir::Files, QDir::Name);
    for (const QString &fichier : fichiers) {
        if (fichier.compare(nom, Qt::CaseInsensitive) == 0)
            return dossier + QLatin1Char('/') + fichier;
    }
    return exact;
}
