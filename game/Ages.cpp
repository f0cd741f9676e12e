#include "game/Ages.h"

#include "game/Lettrage.h"

namespace {

// The youngest see capitals (the letters on the keys) and short names without accents, with
// the whole name shown or its first letter given; print lowercase at five and six, when school
// brings it; from seven the graded exercises in the joined cursive of the school's notebooks,
// with every length.
constexpr std::array kAges = {
    ReglagesAge{"3 ans", Exercice::Decouverte, Lettrage::Majuscules, 3, 5, false},
    ReglagesAge{"4 ans", Exercice::PremiersPas, Lettrage::Majuscules, 3, 6, false},
    ReglagesAge{"5 ans", Exercice::Echauffement, Lettrage::Imprimerie, 3, 7, false},
    ReglagesAge{"6 ans", Exercice::Entrainement, Lettrage::Imprimerie, 3, 9, true},
    ReglagesAge{"7 ans et plus", Exercice::Evaluation, Lettrage::Attachees, 1, 21, true},
};

} // namespace

std::span<const ReglagesAge> reglagesParAge()
{
    return kAges;
}

ReglagesAge reglagesSansAge()
{
    EtatJeu e;
    e.Init();
    return {"Passer", e.TypeExercice, e.Caracteres, e.TailleMini, e.TailleMaxi, e.Accents};
}

void appliqueReglagesAge(const ReglagesAge &reglages, EtatJeu &etat)
{
    etat.TypeExercice = reglages.exercice;
    etat.Caracteres = reglages.lettrage;
    etat.TailleMini = reglages.tailleMini;
    etat.TailleMaxi = reglages.tailleMaxi;
    etat.Accents = reglages.accents;
}
