#pragma once

#include "game/Ages.h"

#include <QString>

#include <functional>

class TCadreGeneral;

// The welcome of a first start from the menu. When the folder has no saved game yet (no file,
// not even a broken one), asks the child's age through demande, gives the game the settings of
// the age with a word that fits them, and writes the saved game at once: the next start is
// then not a first start, however this one ends (the close box saves nothing). A folder that
// has a saved game is left alone. True when the question was asked.
bool accueilleAuPremierDemarrage(TCadreGeneral &cadre, const std::function<ReglagesAge()> &demande,
                                 const QString &fichier = QStringLiteral("vslecrit.dat"));
