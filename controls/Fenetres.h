#pragma once

#include "controls/Zoom.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QRect>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <span>


// What the game's windows share besides the zoom: the frame of its dialogs, the font that
// fits, and their text.

// Fills the window's background, and the given roles of its palette, with the colour.
void colorieFond(QWidget *fenetre, const QColor &couleur,
                 std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});

// The font the dialogs are given: MS Sans Serif, 8 points (the system's stand-in where it is
// missing), at the zoom.
QFont policeDialogues(int zoom = 1);

// The lines of a text written in the source as UTF-8.
QStringList lignesUtf8(std::span<const char *const> lignes);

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

// A dialog of the game: a fixed client area centred on the screen (not on the main window).
// Escape closes it as its close box does (QDialog::reject). It takes its owner's zoom, or the
// largest below it at which it fits the screen.
class DialogueJeu : public QDialog {
    Q_OBJECT

public:
    DialogueJeu(QWidget *proprietaire, const char *nom, const QString &titre, QSize tailleClient,
                BarreTitre barre = BarreTitre::AvecFermeture);
};
