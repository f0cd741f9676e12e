#include "game/ListeImages.h"

#include <QPainter>

ListeImages::ListeImages(const QImage &bande, QSize cellule) : m_taille(cellule)
{
    if (cellule.isEmpty() || bande.width() != cellule.width())
        return;
    const int n = bande.height() / cellule.height();
    // Transparent cells (the digits) keep their alpha; the others are opaque.
    const QImage::Format format =
        bande.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = bande.convertToFormat(format);
    m_cellules.reserve(n);
    for (int i = 0; i < n; ++i)
        m_cellules.append(source.copy(0, i * cellule.height(), cellule.width(), cellule.height()));
}

ListeImages ListeImages::depuisFichier(const QString &chemin, QSize cellule)
{
    return ListeImages(QImage(chemin), cellule);
}

QImage ListeImages::image(int index) const
{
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
    default: return Alphabet;
    }
}

const Graphismes &Graphismes::embarques()
{
    static const Graphismes g = [] {
        Graphismes r;
        r.Alphabet = ListeImages::depuisFichier(QStringLiteral(":/assets/glyphs/Alphabet.xpm"), kGlyphe);
        r.AlphaMin = ListeImages::depuisFichier(QStringLiteral(":/assets/glyphs/AlphaMin.xpm"), kGlyphe);
        r.AlphaMaj = ListeImages::depuisFichier(QStringLiteral(":/assets/glyphs/AlphaMaj.xpm"), kGlyphe);
        r.Touches = ListeImages::depuisFichier(QStringLiteral(":/assets/icons/Touches.xpm"), kIcone);
        r.Chiffres = ListeImages::depuisFichier(QStringLiteral(":/assets/glyphs/Chiffres.xpm"), kChiffre);
        return r;
    }();
    return g;
}
