#pragma once

#include "game/FichierParametres.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// What the game says, once, when it starts where its saved game cannot be kept (a locked
// account, a folder made read-only): a line on stderr and a box over the window. The game
// plays on either way.
namespace PartieGardee {
// The box's text, for the parent.
QString texteAvis();
// Says so when "vslecrit.dat" could not be written in the current folder; true when it did.
bool avertitSiNonGardee(QWidget *fenetre);
// Writes a child's 40 bytes (none: a first start's game) to "./vslecrit.dat", as the child
// who takes the file over when another is removed; false when it could not.
std::function<bool(const QByteArray &)> ecritureDuFichier(MotExiste motExiste);
// What the notebook and the command line say when that write failed.
QString messageFichierNonEcrit();
} // namespace PartieGardee
