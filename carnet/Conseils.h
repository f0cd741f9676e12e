#pragma once

#include "carnet/Fiche.h"

#include <QStringList>

// A sentence or two of advice for the adult, in plain French, each drawn from a figure of the
// page: only what the figures support, nothing when they say too little.
QStringList conseils(const FicheCarnet &fiche);
