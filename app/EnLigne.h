#pragma once

struct OptionsLancement;

// The commands given in a terminal, on the folder's journal, with no window: what went wrong
// is told on the error output. Each gives the program's exit status.
namespace EnLigne {
// --enfant-ajoute, --enfant-retire: adds and removes children, and prints those left.
int changeEnfants(const OptionsLancement &options);
// --importe-liste FICHIER: the list's words added and given to every child of the folder.
int importeListe(const OptionsLancement &options);
} // namespace EnLigne
