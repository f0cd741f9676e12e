#pragma once

#include <QString>

class QListWidget;
class QListWidgetItem;

// The search fields of the notebook's picture grids: a word is found whatever its accents and
// capitals ("elephant" finds "éléphant").

// The text as searches compare it: small letters, accents taken off.
QString cleRecherche(const QString &texte);
// Hides the grid's items whose text does not hold the text searched; gives the first shown.
QListWidgetItem *filtreGrille(QListWidget *grille, const QString &texte);
