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

class TGlimaud;

// What the game's windows share: its colours, where a control stands, its picture buttons, the
// font that fits, and the frame of its dialogs. Places, sizes, pictures and fonts are given at
// the game's own size and go through here, so that a window can later be shown larger in one
// place.

// The game's blue (the main window, the frame of the play area, the letters) and its aqua (the
// play area and the dialogs).
namespace Couleurs {
inline const QColor kBleu(0, 0, 255);
inline const QColor kAqua(0, 255, 255);
} // namespace Couleurs

// Gives a control its name and its place in its parent.
void placeControle(QWidget *controle, const char *nom, const QRect &endroit);
template <typename Controle>
Controle *place(Controle *controle, const char *nom, const QRect &endroit)
{
    placeControle(controle, nom, endroit);
    return controle;
}

// Fills the window's background, and the given roles of its palette, with the colour.
void colorieFond(QWidget *fenetre, const QColor &couleur,
                 std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});

// The font the dialogs are given: MS Sans Serif, 8 points (the system's stand-in where it is
// missing).
QFont policeDialogues();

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
// deaf to Escape, so that it closes only through its own buttons or its close box.
class DialogueJeu : public QDialog {
    Q_OBJECT

public:
    DialogueJeu(QWidget *proprietaire, const char *nom, const QString &titre, QSize tailleClient,
                BarreTitre barre = BarreTitre::AvecFermeture);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
