#pragma once

class Famille;
class Journal;
class TCadreGeneral;
class Voix;

// The parents' notebook, behind the adults' question.
namespace Carnets {
// Over the game, modal: the game waits while an adult reads it or changes the children, and
// takes the changed children up when it closes.
void ouvreSurLeJeu(TCadreGeneral &cadre, Journal &journal, Famille &famille, Voix &voix);
// vistalou --carnet: the notebook alone; the program's exit status.
int seul();
} // namespace Carnets
