#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <limits>

class QScreen;
class QWidget;

// Places, sizes and pictures are given at the game's own size and go through here, which shows
// them at the window's zoom.

// The game's blue (the main window, the frame of the play area, the letters) and its aqua (the
// play area and the dialogs).
namespace Couleurs {
inline const QColor kBleu(0, 0, 255);
inline const QColor kAqua(0, 255, 255);
} // namespace Couleurs

// The zoom: a window shows every pixel of the game as a block of N x N screen pixels, its
// controls and their text N times larger. The game's own coordinates do not change. It has
// no bound of its own: the screen gives the largest.
namespace Zoom {
constexpr int kSansBorne = std::numeric_limits<int>::max();
// The zoom the widget is shown at: that of the nearest box given a zoom of its own (see
// zoomPropre), else its window's (1 when none was given).
int de(const QWidget *widget);
// A box of the window shown at a zoom of its own, with everything placed in it (0: its
// window's again). The box's own place is then its owner's to set.
void zoomPropre(QWidget *boite, int zoom);
// Gives the window its zoom, and moves every control placed by placeControle to its place at
// that zoom, origine (in screen pixels of the window) standing for the game's (0, 0).
void applique(QWidget *fenetre, int zoom, QPoint origine = {});
// The largest zoom, from 1 up to maxi, at which taille fits in place; 1 when none does.
int quiTient(QSize place, QSize taille, int maxi = kSansBorne);
// Room for a window manager's frame, as large as common desktops draw it (borders and a
// title bar): a window's frame is not known before it is shown.
inline constexpr QSize kCadre{16, 40};
// A rectangle of the game's coordinates at the zoom.
inline QRect agrandi(const QRect &r, int zoom)
{
    return {r.topLeft() * zoom, r.size() * zoom};
}
} // namespace Zoom

// Gives a control its name and its place in its parent, in the game's coordinates; it is shown
// at its window's zoom.
void placeControle(QWidget *controle, const char *nom, const QRect &endroit);
template <typename Controle>
Controle *place(Controle *controle, const char *nom, const QRect &endroit)
{
    placeControle(controle, nom, endroit);
    return controle;
}

// Places the window's client area at the centre of the screen's available area: the frame is
// not known before the window manager has it.
void centreSurEcran(QWidget *fenetre, const QScreen *ecran);
