#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

// What the French voice is given for a catalogue name: the name itself, or the override that
// assets/prononciation.tsv gives it (a letter's name, a respelling, or espeak-ng phonemes
// between [[ and ]]).

// Parses the override table (UTF-8, "name<TAB>what to say<TAB>why" a line). Lines starting
// with "#", empty lines and lines without a tab are skipped; a trailing "\r" is dropped.
QHash<QString, QString> lisPrononciations(QByteArrayView utf8);

// The table embedded in the program (resource :/assets/prononciation.tsv), parsed once.
const QHash<QString, QString> &prononciationsEmbarquees();

// The text to say for a name in Windows-1252 bytes, as the engine holds it, in UTF-8 order.
QString texteADire(QByteArrayView nomCp1252);
