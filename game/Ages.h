#pragma once

#include "game/Tstade.h"

#include <array>
#include <cstdint>
#include <span>

// What a child's age chooses at the first start: the exercise, the lettering, the lengths of
// the names and whether accented names are drawn. Each stays changeable in the parameters
// dialog. The same table is given to parents in the README ("Pour les parents").
struct ReglagesAge {
    const char *age;      // as the welcome's button says it, UTF-8
    uint8_t exercice;     // Exercice::
    uint8_t lettrage;     // Lettrage::
    uint8_t tailleMini;
    uint8_t tailleMaxi;
    bool accents;
};

// The ages in the order the welcome offers them.
std::span<const ReglagesAge> reglagesParAge();

// The settings the welcome's "Passer" keeps: a first start's, as EtatJeu::Init gives them.
ReglagesAge reglagesSansAge();

// Writes the settings into the state; the other fields are left as they are.
void appliqueReglagesAge(const ReglagesAge &reglages, EtatJeu &etat);
