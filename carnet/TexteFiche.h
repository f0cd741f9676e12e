#pragma once

#include "carnet/Fiche.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The notebook's sentences for one child's figures: the page and the report say the same,
// from these.

// The figures of a period played: the days, the words finished, the time, the exercise and
// lettering, the best series; for a period with nothing played, what the notebook is waiting
// for.
QString texteChiffres(const FicheCarnet &f);
// A word often missed, what was typed in its place and how often.
QString ligneDifficile(const MotDifficile &m);
// When no word was missed more than once in a period played.
QString texteSansDifficile();
// The words mastered, or that there is none yet.
QString texteMaitrises(const FicheCarnet &f);
// A letter of a confusion as the adult reads it (the space named).
QString nomLettre(QChar c);
// A confusion in a sentence: "d tapé pour b : 5 fois".
QString ligneConfusion(const Confusion &c);
// The advice, one a line, or why there is none.
QStringList lignesConseils(const FicheCarnet &f);
