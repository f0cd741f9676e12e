#pragma once

// The parent's switch "Dire les mots", kept in the game's own settings file under the user's
// configuration folder (~/.config/vistalou/vistalou.conf), never in "vslecrit.dat".

// True unless the file says "false"; the default when the file or its folder cannot be read.
bool lisDireLesMots();
// Writes the choice; does nothing when the folder cannot be written.
void ecritDireLesMots(bool dire);
