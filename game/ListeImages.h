#pragma once

#include "assets/XpmEmbarques.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <string_view>

class QPainter;

// A set of images of one size addressed by index from 0, drawn opaque at their own size:
// the glyph sets, the result icons and the digits of the result line. A set made from an
// embedded master is cut into cells the first time it is used, so that the sets a game does
// not draw at start (two of the three glyph sets, the icons, the digits) cost nothing before
// the window shows; used from the GUI thread only.
class ListeImages {
public:
    ListeImages() = default;
    // Cuts a vertical strip into cells of the given size, index 0 at the top.
    ListeImages(const QImage &bande, QSize cellule);
    // The strip of an embedded master, by its path under assets/.
    static ListeImages embarquee(std::string_view chemin, QSize cellule);

    int count() const { return int(cellules().size()); }
    QSize cellule() const { return m_taille; }
    // A null image for an index out of range.
    QImage image(int index) const;
    // Paints cell index with its top-left corner at (x, y); an index out of range paints
    // nothing.
    void Draw(QPainter &p, int index, int x, int y) const;

private:
    const QList<QImage> &cellules() const;

    QSize m_taille;
    // The strip still to cut, if any.
    mutable QImage m_bande;
    mutable QList<QImage> m_cellules;
};

// The pixel art of the engine, built once from the embedded masters.
struct Graphismes {
    static constexpr QSize kGlyphe{12, 29};
    static constexpr QSize kIcone{33, 32};
    static constexpr QSize kChiffre{6, 10};

    ListeImages Alphabet;  // joined lowercase, style 1
    ListeImages AlphaMin;  // print lowercase, style 2
    ListeImages AlphaMaj;  // capitals, style 3
    ListeImages Touches;   // the six result icons
    ListeImages Chiffres;  // the digits 0..9 of the result line, ink on a transparent ground

    // The glyph set of a lettering style 1..3.
    const ListeImages &glyphes(int style) const;
    static const Graphismes &embarques();
};
