#pragma once

#include "carnet/Fiche.h"

#include <QImage>
#include <QString>

#include <functional>

// The one-page report of a child for a period, as a PDF: the name and period, the figures, the
// days and words chart, the hard words with their pictures and what was typed, the letters
// confused, and the advice. False when the file cannot be written.
bool ecritRapport(const QString &chemin, const FicheCarnet &fiche,
                  const std::function<QImage(int numMot)> &image);
