#pragma once

#include <QString>

class QWidget;

// What the game says, once, when it starts where its saved game cannot be kept (a locked
// account, a folder made read-only): a line on stderr and a box over the window. The game
// plays on either way.
namespace PartieGardee {
// The box's text, for the parent.
QString texteAvis();
// Says so when "vslecrit.dat" could not be written in the current folder; true when it did.
bool avertitSiNonGardee(QWidget *fenetre);
} // namespace PartieGardee
