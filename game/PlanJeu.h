#pragma once

#include "game/ListeImages.h"
#include "game/Tour.h"
#include "game/Tstade.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>

// The play area's drawing surface: the 331 x 255 picture and the pen and brush that the
// game's drawing keeps from one operation to the next.
struct Canevas {
    static constexpr int kLargeur = 331;
    static constexpr int kHauteur = 255;

    QImage image;
    QColor stylo;
    QColor pinceau;
};

// Paints what the rules decided on the play area. Every position on it, every glyph cell and
// every icon code is here; the rules know none of them, so the window may scale the picture.
// Each drawing step gives back the rectangle of the play area it changed.
class PlanJeu {
public:
    // The picture of the current word, and the letter row under it.
    static constexpr int kImageX = 134;
    static constexpr int kImageY = 50;
    static constexpr int kLigneY = 150;
    // The x of the cell of position i (from 1) of a name of l characters.
    static constexpr int xPosition(int i, int l) { return 12 * i - 6 * l + 154; }

    // Glyph cells: a hidden position shows the dash or the blank; a character's cell is its
    // internal code less the offset.
    static constexpr int kTrait = 26;
    static constexpr int kBlanc = 27;
    static constexpr int kDecalage = 97;
    // The cell a character of a name is drawn with, in a lettering style.
    static int glyphe(uint8_t c, uint8_t style);

    // The result line: four slots 58 pixels apart, a number over each icon, and one spot in
    // the middle for an icon alone.
    static constexpr int kPasCase = 58;
    static constexpr int kIconeX = 63;
    static constexpr int kIconeY = 219;
    static constexpr int kMilieuX = 150;
    static constexpr int kNombreX = 79;
    static constexpr int kNombreY = 198;
    // The number cells, cleared before an assessment; the whole result area, cleared by Efface.
    static constexpr TRect kZoneNombres{30, 200, 300, 216};
    static constexpr TRect kZoneResultat{30, 200, 300, 251};
    // The cell of an icon in the icon set, -1 for none.
    static int codeIcone(Icone icone);

    // The play area belongs to the window and must outlive the drawing; the art is its own
    // (a copy shares the same pictures).
    PlanJeu(Canevas &canevas, Graphismes graphismes);

    // The picture at its own size over what was there.
    QRect dessineImage(const QImage &image);
    // The whole play area in the background's colour inside its frame, as at the start.
    QRect videAire();
    // Blanks the 26 cells of the letter row, with the joined set whatever the style.
    QRect effaceLigne();
    // The cells of the current name, each its dash or blank, and over it its letter if shown.
    QRect dessineLigne(const EtatJeu &etat);
    // The assessment: its numbers unless perfect, then its icons. The scratch rectangle is the
    // one the state has always carried: it ends as the last cell cleared.
    QRect dessineBilan(const Bilan &bilan, TRect &zone);
    // Clears the whole result area.
    QRect effaceResultat(TRect &zone);

private:
    void remplit(const TRect &zone);
    void dessineNombre(int valeur, int centre, const TRect &zone);

    Canevas &m_canevas;
    Graphismes m_graphismes;
};
