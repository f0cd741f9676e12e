#pragma once

#include "journal/ConfigEcole.h"

#include <optional>

class Famille;
class InstanceUnique;
class QWidget;
class Journal;
class TCadreGeneral;
class Voix;

// The parents' notebook, behind the adults' question.
namespace Carnets {
// Over the game, modal: the game waits while an adult reads it or changes the children, and
// takes the changed children up when it closes. At school (ecole), the class's notebook
// behind the teacher's login.
void ouvreSurLeJeu(TCadreGeneral &cadre, Journal &journal, Famille &famille, Voix &voix,
                   const std::optional<ConfigEcole> &ecole = std::nullopt);
// The class's notebook behind the teacher's login, over parent (none: alone); false when the
// teacher did not log in.
// ouvert, when given, follows the window shown (for viensDevant).
bool ouvreClasse(const ConfigEcole &ecole, QWidget *parent, QWidget **ouvert = nullptr);
// vistalou --carnet: the notebook alone; the program's exit status. It holds the folder as a
// game does: a later start brings it forward, and a game is told that it cannot play.
int seul(InstanceUnique &instance);
// The window of this run comes to the front, or the question it asks first.
void viensDevant(QWidget *fenetre);
} // namespace Carnets
