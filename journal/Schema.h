#pragma once

#include "journal/Sqlite.h"

// The journal's tables, by version: PRAGMA user_version says which a file has, and older files
// are brought up one step at a time, all steps in one transaction.
namespace schema {

// The version this game writes.
constexpr int kVersion = 4;
// PRAGMA application_id of the game's journals ("VstL").
constexpr int kApplication = 0x5673744c;

enum class Resultat {
    Pret,           // at kVersion
    Etranger,       // a database of another program: not ours to change
    VersionFuture,  // a later game's journal
    Echec,          // SQLite refused; the file is as it was
};

// Brings the open connection's file to kVersion; on Echec, code receives SQLite's code (the
// file is then as it was). A lower cible stops at that version, as an older game left its
// files (for tests of the upgrade).
Resultat metAJour(sqlite::Base &base, int &code, int cible = kVersion);

} // namespace schema
