#pragma once

#include <dlfcn.h>

#include <utility>

// The voice's libraries (espeak-ng, PulseAudio, ALSA) are loaded at run time, so that the game
// starts and runs where they are missing. Their headers give the functions' types
// (decltype(&function)), so that a change of a library's interface fails to build here
// instead of calling it wrongly.
namespace bibliotheque {

// Loads a library for the rest of the process: each keeps threads and exit handlers of its
// own, so none is ever unloaded. Null where it cannot be loaded.
inline void *charge(const char *fichier)
{
    return dlopen(fichier, RTLD_NOW | RTLD_LOCAL);
}

// Looks up each function of the list in the library: trouve(bib, "f", f, "g", g ...). False,
// and the pointers left as they are, as soon as one is missing.
inline bool trouve(void *) { return true; }

template <typename F, typename... Suite>
bool trouve(void *bib, const char *nom, F &fonction, Suite &&...suite)
{
    void *adresse = dlsym(bib, nom);
    if (!adresse || !trouve(bib, std::forward<Suite>(suite)...))
        return false;
    fonction = reinterpret_cast<F>(adresse);
    return true;
}

} // namespace bibliotheque
