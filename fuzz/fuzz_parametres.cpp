// Any bytes as the saved game: no crash, and the state always keeps the game's invariants,
// so that start-up can use it at once.

#include "game/FichierParametres.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EtatJeu e;
    e.Init();
    litParametres(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), e);
    const bool ok = e.Caracteres >= 1 && e.Caracteres <= 3 && e.TypeExercice >= 1
                    && e.TypeExercice <= 7 && e.TailleMini >= 1 && e.TailleMini <= 12
                    && e.TailleMaxi >= 1 && e.TailleMaxi <= 21 && e.TailleMini <= e.TailleMaxi
                    && e.NumMot >= 0 && e.NumMot <= 607 && e.NbAides >= 0 && e.NbOublis >= 0
                    && e.NbErreurs >= 0 && e.Serie >= 0;
    if (!ok)
        std::abort();
    // What was read is written back as 40 characters of digits.
    const QByteArray ecrit = ecritParametres(e);
    if (ecrit.size() != kTailleFichierParametres)
        std::abort();
    for (char c : ecrit)
        if (c < '0' || c > '9')
            std::abort();
    return 0;
}
