#pragma once

#include "game/Tstade.h"

#include <cstdint>

// What the parameters dialog and the first start's welcome choose for the child who plays:
// the settings of the saved game's 40 bytes, and the child's options kept beside it.
struct ReglagesEnfant {
    // Lettering, exercise, lengths and the two options, as "vslecrit.dat" keeps them.
    uint8_t Caracteres = 1;
    uint8_t TypeExercice = 1;
    uint8_t TailleMini = 1;
    uint8_t TailleMaxi = 21;
    bool Accents = true;
    bool Traits = true;
    // "Dire les mots", "Dire les lettres" and "Lettres à l'écran" (0 none, 1 all, 2 a few):
    // never in the 40 bytes.
    bool direLesMots = true;
    bool direLesLettres = false;
    uint8_t lettresEcran = 0;

    // The 40 bytes' settings of a state, with these options.
    static ReglagesEnfant de(const EtatJeu &etat, bool direLesMots, bool direLesLettres,
                       uint8_t lettresEcran);
    // Writes the 40 bytes' settings into a state; the rest of it is left as it is.
    void appliqueA(EtatJeu &etat) const;
    // Whether the two agree on the settings the 40 bytes keep.
    bool memesParametres(const ReglagesEnfant &autres) const;

    bool operator==(const ReglagesEnfant &) const = default;
};
