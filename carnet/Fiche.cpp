/*
 * Adds up the day list of a record into period totals, and turns exercise and lettering numbers
 * into their French labels. The totals are computed afresh on each call, so they follow jours and
 * give 0 when it is empty.
 */
#include "carnet/Fiche.h"

#include <numeric>

int FicheCarnet::minutes() const
{
    return std::accumulate(jours.begin(), jours.end(), 0,
                           [](int n, const JourCarnet &j) { return n + j.minutes; });
}

int FicheCarnet::joursJoues() const
{
    // One sign is enough: a day with 0 words finished but 3 minutes played counts.
    return int(std::count_if(jours.begin(), jours.end(),
                             [](const JourCarnet &j) { return j.motsFinis > 0 || j.minutes > 0; }));
}

int FicheCarnet::motsFinis() const
{
    return std::accumulate(jours.begin(), jours.end(), 0,
                           [](int n, const JourCarnet &j) { return n + j.motsFinis; });
}

QString nomExercice(int exercice)
{
    switch (exercice) {
    case 1: return QStringLiteral("La découverte");
    case 2: return QStringLiteral("Les premiers pas");
    case 3: return QStringLiteral("Petit échauffement");
    case 4: return QStringLiteral("Entraînement poussé");
    case 5: return QStringLiteral("Les exercices notés");
    case 6: return QStringLiteral("Le défi : 5 à la suite !");
    // 0, kept when nothing was played, gets an empty name.
    default: return QString();
    }
}

QString nomLettrage(int lettrage)
{
    switch (lettrage) {
    case 1: return QStringLiteral("Minuscules attachées");
    case 2: return QStringLiteral("Minuscules d'imprimerie");
    case 3: return QStringLiteral("Majuscules");
    default: return QString();
    }
}
