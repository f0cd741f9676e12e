/*
 * Puts the options, counters and progress at their starting values, leaving Nom, CodeImage,
 * NumMotPrecedent and ZoneTexte untouched.
 */
#include "game/Tstade.h"

void EtatJeu::Init()
{
    Trouvees.fill(false);
    NumMot = kMotDeDepart;
    Caracteres = 1;
    TypeExercice = 1;
    TailleMini = 1;
    TailleMaxi = 21;
    Accents = true;
    Traits = true;
    NbErreurs = 0;
    NbOublis = 0;
    NbAides = 0;
    Serie = 0;
    ResultatAffiche = false;
    ParamValides = false;
}
