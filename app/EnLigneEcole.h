#pragma once

struct OptionsLancement;

// The administrator's commands on the school's PostgreSQL server, given in a terminal with no
// window: installing the schema, adding classes and pupils, and checking a computer's
// settings. What was done goes to the standard output, what went wrong to the error output,
// in French; a password is never asked, read nor printed here (libpq finds it in .pgpass).
namespace EnLigneEcole {
// The command the options name (one of the Suite::Ecole… values); the program's exit status.
int lance(const OptionsLancement &options);

// --ecole-installe: installs or upgrades the schema, in one transaction.
int installe(const OptionsLancement &options);
// --ecole-classe-ajoute CODE "NOM": the class and the login role of its computers.
int ajouteClasse(const OptionsLancement &options);
// --ecole-eleve-ajoute CODE PRÉNOM IMAGE, and --ecole-eleves CODE.
int ajouteEleve(const OptionsLancement &options);
int eleves(const OptionsLancement &options);
// --ecole-verifie: this computer's settings, one line a check; 0 only when all is right.
int verifie(const OptionsLancement &options);
} // namespace EnLigneEcole
