/*
 * Copies a child's settings out of the game state and back; the two speech choices and
 * lettresEcran come from the caller and are not written back.
 */
#include "game/ReglagesEnfant.h"

ReglagesEnfant ReglagesEnfant::de(const EtatJeu &etat, bool direLesMots, bool direLesLettres,
                      uint8_t lettresEcran)
{
    return {etat.Caracteres, etat.TypeExercice, etat.TailleMini, etat.TailleMaxi, etat.Accents,
            etat.Traits,     direLesMots,       direLesLettres,  lettresEcran};
}

void ReglagesEnfant::appliqueA(EtatJeu &etat) const
{
    etat.Caracteres = Caracteres;
    etat.TypeExercice = TypeExercice;
    etat.TailleMini = TailleMini;
    etat.TailleMaxi = TailleMaxi;
    etat.Accents = Accents;
    etat.Traits = Traits;
}

// Compares just the six values appliqueA writes, so settings differing only in direLesMots count
// as the same.
bool ReglagesEnfant::memesParametres(const ReglagesEnfant &autres) const
{
    return Caracteres == autres.Caracteres && TypeExercice == autres.TypeExercice
        && TailleMini == autres.TailleMini && TailleMaxi == autres.TailleMaxi
        && Accents == autres.Accents && Traits == autres.Traits;
}
