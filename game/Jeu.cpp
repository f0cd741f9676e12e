#include "game/Jeu.h"

#include <utility>

Jeu::Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint)
    : m_etat(etat), m_canevas(canevas), m_demandeRepaint(std::move(demandeRepaint))
{
}

// FIXME: the operations below are laid out but not written yet; each will draw its own
// piece of the play area and ask for a repaint.
void Jeu::MiseAJourImage() {}
void Jeu::NouveauMot() {}
void Jeu::AfficheResult() {}
void Jeu::Efface() {}
void Jeu::MiseAJourNom(char) {}
void Jeu::Play(char &) {}
void Jeu::Jeu_Suivant() {}
void Jeu::Reponse() {}
