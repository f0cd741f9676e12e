#pragma once

#include <QByteArray>

class QInputMethodEvent;
class QKeyEvent;

// The characters a key press types, as the game's Windows-1252 bytes: Escape is 27, Return
// and keypad Enter are 13, a character with no Windows-1252 code is dropped, and keys that
// type nothing on every desktop (Delete, arrows, function keys, dead keys alone...) give
// nothing whatever text the platform attaches to them.
QByteArray octetsTapes(const QKeyEvent &e);

// The characters an input method commits (a dead key and its letter, a compose sequence),
// as Windows-1252 bytes. Text still being composed is not typed yet.
QByteArray octetsComposes(const QInputMethodEvent &e);
