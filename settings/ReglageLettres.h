#pragma once

#include <QList>

class QInputDevice;

// The panel of letter keys under the play area: none (the window as it always was), every
// letter, or a few big keys for the youngest.
enum class LettresEcran { Non, Toutes, Quelques };

// "Lettres à l'écran", kept in the game's own settings file under the user's configuration
// folder (~/.config/vistalou/vistalou.conf), never in "vslecrit.dat". The game reads and writes
// the choice through these two only, so that it can become each child's own.

// The parent's choice; where none was made (or the file holds another word), every letter on
// a computer whose only pointing device is a touch screen, none otherwise.
LettresEcran lisLettresEcran();
// Writes the choice; does nothing when the folder cannot be written.
void ecritLettresEcran(LettresEcran choix);

// Whether the pointing devices among these are touch screens only, and there is one. The
// platform's stand-ins for a pointer are no device of their own: X11's master pointer and its
// test pointer ("Virtual core ..."), and the toolkit's own "core pointer" where nothing was
// reported.
bool seulementTactile(const QList<const QInputDevice *> &appareils);
