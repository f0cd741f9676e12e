/*
 * Loads SQLite on first use and fills one table with its functions, shared by disponible() and
 * api(). The static in chargee() runs the load once, even with several threads, and the library
 * stays open because the table points into it.
 */
#include "journal/ApiSqlite.h"

#include <dlfcn.h>

#include <type_traits>

namespace sqlite {
namespace {

// What a function answers when the library is missing.
template <typename R>
R repli()
{
    // Zero would be SQLITE_OK and pass for a success, so functions that answer an int report an
    // error instead.
    if constexpr (std::is_same_v<R, int>)
        return SQLITE_MISUSE;
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

template <typename F>
struct Repli;
template <typename R, typename... A>
struct Repli<R (*)(A...)> {
    static R f(A...) { return repli<R>(); }
};
// Functions with a variable argument list, such as sqlite3_db_config, have a different pointer
// type that the form above does not match.
template <typename R, typename... A>
struct Repli<R (*)(A..., ...)> {
    static R f(A..., ...) { return repli<R>(); }
};

struct Chargee {
    Api api;
    bool disponible = false;
};

Chargee charge()
{
    Chargee c;
    // By its name only, from the system's folders, as the program's own libraries are.
    void *bibliotheque = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    c.disponible = bibliotheque != nullptr;
#define VISTALOU_CHARGE_SQLITE(nom)                                                            \
    c.api.nom = bibliotheque ? reinterpret_cast<decltype(c.api.nom)>(                          \
                                   dlsym(bibliotheque, "sqlite3_" #nom))                       \
                             : nullptr;                                                        \
    c.disponible = c.disponible && c.api.nom;
    VISTALOU_FONCTIONS_SQLITE(VISTALOU_CHARGE_SQLITE)
#undef VISTALOU_CHARGE_SQLITE
    if (!c.disponible) {
// One missing function is enough to replace them all.
#define VISTALOU_REPLI_SQLITE(nom) c.api.nom = &Repli<decltype(c.api.nom)>::f;
        VISTALOU_FONCTIONS_SQLITE(VISTALOU_REPLI_SQLITE)
#undef VISTALOU_REPLI_SQLITE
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

} // namespace sqlite
