#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

// The names of the letters, as a French child names them, from assets/lettres.tsv.

// The table embedded in the program (resource :/assets/lettres.tsv): letter (one character,
// UTF-8 in the file) to what the voice is given. Parsed once.
const QHash<QString, QString> &lettresEmbarquees();

// What the voice says for a letter of a name (a Windows-1252 byte) drawn in a lettering style:
// capitals draw an accented letter as its plain one, which is then named. Empty for a byte
// that is not a letter of the table.
QString nomDeLettre(uint8_t lettreCp1252, uint8_t lettrage);
