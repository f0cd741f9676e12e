#pragma once

#include "journal/Sqlite.h"

// The journal's tables, by version: PRAGMA user_version says which a file has, and older files
// are brought up one step at a time, all steps in one transaction.
namespace schema {

// The version this game writes.
constexpr int kVersion = 4;
// PRAGMA application_id of the game's journals ("VstL").
constexpr int kApplication = 0x5673744c;

// A school computer's cache of its class (the folder's tables, and what is still to send to
// the school's server) is a file of another kind: never taken for a family's journal, nor a
// family's journal for it.
enum class Sorte { Famille, Ecole };
constexpr int kVersionEcole = kVersion + 1;
constexpr int kApplicationEcole = 0x56737445;  // "VstE"
constexpr int versionDe(Sorte s) { return s == Sorte::Ecole ? kVersionEcole : kVersion; }
constexpr int applicationDe(Sorte s) { return s == Sorte::Ecole ? kApplicationEcole : kApplication; }

enum class Resultat {
    Pret,           // at kVersion
    Etranger,       // a database of another program: not ours to change
    VersionFuture,  // a later game's journal
    Echec,          // SQLite refused; the file is as it was
};

// The file's tables, their columns and constraints, its indexes, triggers and views are
// exactly those the game makes at version (whitespace and comments aside): a file from
// elsewhere, even one bearing the game's id, then holds nothing that would run on the game's
// writes or that its statements could not use. Reads only; code receives SQLite's code when
// the schema cannot be read (false then).
bool conforme(sqlite::Base &base, int version, int &code, Sorte sorte = Sorte::Famille);

// Brings the open connection's file to the kind's version; on Echec, code receives SQLite's
// code (the file is then as it was). A lower cible stops at that version, as an older game
// left its files (for tests of the upgrade); 0 is the kind's version.
Resultat metAJour(sqlite::Base &base, int &code, int cible = 0, Sorte sorte = Sorte::Famille);

} // namespace schema
