/*
 * Loads libpq on first use and fills one table with its functions, which callers reach through
 * api() after asking disponible(). The static in chargee() makes this happen once, even with
 * several threads, and the library is never closed because the table points into it.
 */
#include "journal/ApiPq.h"

#include <dlfcn.h>

#include <type_traits>

namespace pq {
namespace {

template <typename F>
struct Repli;
template <typename R, typename... A>
struct Repli<R (*)(A...)> {
    static R f(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

struct Chargee {
    Api api;
    bool disponible = false;
};

Chargee charge()
{
    Chargee c;
    // By its name only, from the system's folders, as the program's own libraries are.
    void *bibliotheque = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    c.disponible = bibliotheque != nullptr;
#define VISTALOU_CHARGE_PQ(nom)                                                                \
    c.api.nom = bibliotheque                                                                   \
        ? reinterpret_cast<decltype(c.api.nom)>(dlsym(bibliotheque, "PQ" #nom))                \
        : nullptr;                                                                             \
    c.disponible = c.disponible && c.api.nom;
    VISTALOU_FONCTIONS_PQ(VISTALOU_CHARGE_PQ)
#undef VISTALOU_CHARGE_PQ
    if (!c.disponible) {
#define VISTALOU_REPLI_PQ(nom) c.api.nom = &Repli<decltype(c.api.nom)>::f;
        VISTALOU_FONCTIONS_PQ(VISTALOU_REPLI_PQ)
#undef VISTALOU_REPLI_PQ
    }
    return c;
}

const Chargee &chargee()
{
    static const Chargee c = charge();
    return c;
}

} // namespace

bool disponible()
{
    return chargee().disponible;
}

const Api &api()
{
    return chargee().api;
}

} // namespace pq
