#pragma once

#include "carnet/Fiche.h"

#include <QImage>
#include <QString>

#include <functional>

// The report of children for a period, as a PDF of one page a child: the name and period, the
// figures, the days and words chart, the hard words with their pictures and what was typed,
// the letters confused, and the advice. False when the file cannot be written.
bool ecritRapport(const QString &chemin, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image);
inline bool ecritRapport(const QString &chemin, const FicheCarnet &fiche,
                         const std::function<QImage(int numMot)> &image)
{
    return ecritRapport(chemin, QList<FicheCarnet>{fiche}, image);
}
