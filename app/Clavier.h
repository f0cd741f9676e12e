#pragma once

#include <QByteArray>

class QKeyEvent;

// The characters a key press types, as the game's Windows-1252 bytes: Escape is 27, Return
// and keypad Enter are 13, a character with no Windows-1252 code is dropped.
QByteArray octetsTapes(const QKeyEvent &e);
