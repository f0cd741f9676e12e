#pragma once

#include <QMessageBox>

// A message box at a window's zoom: its text grown with it, and the style's icon, which has no
// larger picture, enlarged with each pixel a block, as the game's pictures are. Nothing
// changes at zoom 1.
void zoomeBoite(QMessageBox &boite, int zoom);
