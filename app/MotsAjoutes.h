#pragma once

#include "game/FichierParametres.h"
#include "game/ListeMots.h"
#include "journal/Enregistrements.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// The added words and the word lists between the journal's plain values and the game's.

// An added word's picture from the bytes the journal keeps (a 64 x 64 BMP, read by the game's
// own reader, so that no image plugin loads at the start); null when they are not one.
QImage imageDuMotAjoute(const QByteArray &octets);
// The bytes the journal keeps for a picture, scaled to 64 x 64 first if need be.
QByteArray octetsDuMotAjoute(const QImage &image);

// The words as the engine plays them; one whose name or picture is unusable (a journal
// changed by hand) is left out.
QList<MotAjouteJeu> motsPourLeJeu(const QList<journal::MotAjoute> &mots);
// Whether a saved game's word index names a catalogue word or one of mots.
MotExiste motExisteParmi(const QList<journal::MotAjoute> &mots);

ChoixMots choixDe(const journal::ListeMots &liste);
journal::ListeMots listeDe(const ChoixMots &choix);
