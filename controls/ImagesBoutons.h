#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The button designs of the game, each an up and a down picture of the design's size.
enum class Dessin { Logo, Aide, Quitter, Outils, Plumerac, Ok, Annul };

QSize tailleDessin(Dessin d);
// The picture of a design, up or pressed.
QImage imageBouton(Dessin d, bool enfonce);
