#pragma once

#include "controls/ImagesBoutons.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QRect>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <span>

class QScreen;
class TGlimaud;

// What the game's windows share: its colours, its zoom, where a control stands, its picture
// buttons, the font that fits, and the frame of its dialogs. Places, sizes, pictures and fonts
// are given at the game's own size and go through here, which shows them at the window's zoom.

// The game's blue (the main window, the frame of the play area, the letters) and its aqua (the
// play area and the dialogs).
namespace Couleurs {
inline const QColor kBleu(0, 0, 255);
inline const QColor kAqua(0, 255, 255);
} // namespace Couleurs

// The zoom: a window shows every pixel of the game as a block of N x N screen pixels, its
// controls and their text N times larger. The game's own coordinates do not change.
namespace Zoom {
constexpr int kMaxi = 4;
// The zoom of the window the widget belongs to (1 when none was given).
int de(const QWidget *widget);
// Gives the window its zoom, and moves every control placed by placeControle to its place at
// that zoom, origine (in screen pixels of the window) standing for the game's (0, 0).
void applique(QWidget *fenetre, int zoom, QPoint origine = {});
// The largest zoom, from 1 up to maxi, at which taille fits in place; 1 when none does.
int quiTient(QSize place, QSize taille, int maxi = kMaxi);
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

// Fills the window's background, and the given roles of its palette, with the colour.
void colorieFond(QWidget *fenetre, const QColor &couleur,
                 std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});

// The font the dialogs are given: MS Sans Serif, 8 points (the system's stand-in where it is
// missing), at the zoom.
QFont policeDialogues(int zoom = 1);

// The lines of a text written in the source as UTF-8.
QStringList lignesUtf8(std::span<const char *const> lignes);

// Whether a picture button shows its design pressed while held, or only illustrates the design
// and shows its up picture pressed or not.
enum class Appui { Enfonce, Immobile };
// A picture button of the design; place() gives it its name and place.
TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui = Appui::Enfonce);

// How far policeQuiTient may go: the narrowest stretch, in percent, tried in steps of 2 from
// 100 (0: the width is kept as given), then the smallest pixel size, tried one pixel at a time.
struct LimitesPolice {
    int etirementMini;
    int tailleMini;
};
// The font, narrowed and then made smaller until tient accepts it: the first that does, or the
// last one tried.
QFont policeQuiTient(QFont police, LimitesPolice limites,
                     const std::function<bool(const QFont &)> &tient);

// Which buttons a dialog's title bar has besides its caption.
enum class BarreTitre { AvecFermeture, TitreSeul };

// A dialog of the game: a fixed client area centred on the screen (not on the main window) and
// deaf to Escape, so that it closes only through its own buttons or its close box. It takes
// its owner's zoom, or the largest below it at which it fits the screen.
class DialogueJeu : public QDialog {
    Q_OBJECT

public:
    DialogueJeu(QWidget *proprietaire, const char *nom, const QString &titre, QSize tailleClient,
                BarreTitre barre = BarreTitre::AvecFermeture);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
