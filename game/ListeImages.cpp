/*
 * Cuts vertical strips into equal cells and paints them by index. A set given a strip directly is
 * cut at once, while an embedded one holds its strip until cellules() is first called, which
 * count() does.
 */
#include "game/ListeImages.h"

#include <QPainter>

namespace {

QList<QImage> coupe(const QImage &bande, QSize cellule)
{
    QList<QImage> cellules;
    // A strip of another width gives an empty set; the empty-cell test also keeps a zero height
    // out of the division below.
    if (cellule.isEmpty() || bande.width() != cellule.width())
        return cellules;
    // Rows below the last whole cell are dropped: 70 rows in cells of 29 give 2.
    const int n = bande.height() / cellule.height();
    // Transparent cells (the digits) keep their alpha; the others are opaque.
    const QImage::Format format =
        bande.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = bande.convertToFormat(format);
    cellules.reserve(n);
    for (int i = 0; i < n; ++i)
        cellules.append(source.copy(0, i * cellule.height(), cellule.width(), cellule.height()));
    return cellules;
}

} // namespace

ListeImages::ListeImages(const QImage &bande, QSize cellule)
    : m_taille(cellule), m_cellules(coupe(bande, cellule))
{
}

ListeImages ListeImages::embarquee(std::string_view chemin, QSize cellule)
{
    ListeImages l;
    l.m_taille = cellule;
    l.m_bande = imageEmbarquee(chemin);
    return l;
}

const QList<QImage> &ListeImages::cellules() const
{
    if (!m_bande.isNull()) {
        m_cellules = coupe(m_bande, m_taille);
        // Dropping the strip marks the cut as done, so later calls return the same cells.
        m_bande = QImage();
    }
    return m_cellules;
}

QImage ListeImages::image(int index) const
{
    // count() must run before m_cellules is read, since it triggers any pending cut.
    return index >= 0 && index < count() ? m_cellules[index] : QImage();
}

void ListeImages::Draw(QPainter &p, int index, int x, int y) const
{
    if (index >= 0 && index < count())
        p.drawImage(x, y, m_cellules[index]);
}

const ListeImages &Graphismes::glyphes(int style) const
{
    switch (style) {
    case 2: return AlphaMin;
    case 3: return AlphaMaj;
    // Style 1 lands here, as does any unknown value.
    default: return Alphabet;
    }
}

// Only the pictures are looked up here; each set is cut when first drawn.
const Graphismes &Graphismes::embarques()
{
    static const Graphismes g = [] {
        Graphismes r;
        r.Alphabet = ListeImages::embarquee("glyphs/Alphabet.xpm", kGlyphe);
        r.AlphaMin = ListeImages::embarquee("glyphs/AlphaMin.xpm", kGlyphe);
        r.AlphaMaj = ListeImages::embarquee("glyphs/AlphaMaj.xpm", kGlyphe);
        r.Touches = ListeImages::embarquee("icons/Touches.xpm", kIcone);
        r.Chiffres = ListeImages::embarquee("glyphs/Chiffres.xpm", kChiffre);
        return r;
    }();
    return g;
}
