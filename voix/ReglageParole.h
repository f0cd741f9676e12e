#pragma once

// The parent's switches "Dire les mots" and "Dire les lettres", kept in the game's own settings file under the user's
// configuration folder (~/.config/vistalou/vistalou.conf), never in "vslecrit.dat".

// True unless the file says "false"; the default when the file or its folder cannot be read.
bool lisDireLesMots();
// Writes the choice; does nothing when the folder cannot be written.
void ecritDireLesMots(bool dire);

// "Dire les lettres": false unless the file says "true"; the default likewise.
bool lisDireLesLettres();
void ecritDireLesLettres(bool dire);
