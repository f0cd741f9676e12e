#pragma once

#include "game/Tstade.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

// The saved game "vslecrit.dat": the settings and the word in progress as 40 ASCII characters.

constexpr int kTailleFichierParametres = 40;
// The longest shortest-name setting.
constexpr uint8_t kTailleMiniMax = 12;

// Brings the two name lengths into range, in this order: the minimum to 1..12, the maximum to
// 1..21, then a minimum above the maximum becomes 1 (the two are not swapped).
void appliqueReglesTailles(uint8_t &mini, uint8_t &maxi);

// The 40 characters of the state. NbErreurs is limited to 99 in the state before it is written.
QByteArray ecritParametres(EtatJeu &e);
// Whether a stored word index names a word in play; the catalogue's 0 to 607 when not given.
using MotExiste = std::function<bool(int32_t)>;
bool estMotDuCatalogue(int32_t index);

// Replaces the stored fields of the state with those the characters hold. Past the end of a
// short file every missing character is taken as a copy of the last one; characters after the
// 40th are ignored; no characters at all leave the state as it is. A word index that names
// no word (motExiste) gives the first start's word.
void litParametres(QByteArrayView octets, EtatJeu &e, const MotExiste &motExiste = {});

// Reads the file into the state. False when it cannot be opened or read; the state then keeps
// whatever it held (nothing is read from a file that cannot be opened).
bool litFichierParametres(EtatJeu &e, const QString &chemin = QStringLiteral("vslecrit.dat"),
                          const MotExiste &motExiste = {});
// Writes the state to the file, whole or not at all: the characters go to a temporary file in
// the same folder, which replaces the old file once complete. An existing file that may not be
// written is left as it is. In a folder where nothing may be created, a writable file is
// written in place instead. False on any failure; nothing on disk has changed then, except
// for a write in place that failed half way.
bool ecritFichierParametres(EtatJeu &e, const QString &chemin = QStringLiteral("vslecrit.dat"));
// Whether ecritFichierParametres could keep the game in that file as things stand: the file,
// if there is one, may be written, and the folder may be written or the file is there to be
// written in place. Nothing is written to find out.
bool peutEcrireFichierParametres(const QString &chemin = QStringLiteral("vslecrit.dat"));
