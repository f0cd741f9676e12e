#pragma once

#include <libpq-fe.h>

// libpq's functions that the school's link calls, taken from libpq.so.5 the first time a
// connection to the school's server is made: libpq and the libraries it needs (TLS, Kerberos,
// LDAP) are never loaded by a family's game, nor before a school computer's first paint.
#define VISTALOU_FONCTIONS_PQ(F)                                                               \
    F(cancel) F(clear) F(cmdTuples) F(connectdb) F(conninfo) F(conninfoFree) F(db)            \
    F(errorMessage) F(exec) F(execParams) F(finish) F(freeCancel) F(getCancel) F(getisnull)   \
    F(getlength) F(getvalue) F(host) F(hostaddr) F(nfields) F(ntuples) F(port)                \
    F(resultErrorField) F(resultErrorMessage) F(resultStatus) F(setNoticeProcessor)           \
    F(sslAttribute) F(sslInUse) F(status) F(user)

namespace pq {

struct Api {
#define VISTALOU_MEMBRE_PQ(nom) decltype(&::PQ##nom) nom = nullptr;
    VISTALOU_FONCTIONS_PQ(VISTALOU_MEMBRE_PQ)
#undef VISTALOU_MEMBRE_PQ
};

// Whether the library loaded with every function; loads it the first time (on any thread).
bool disponible();
// Its functions. When the library could not be loaded, each answers zero or null: a
// connection is then never made (pg::Connexion says why), and nothing crashes.
const Api &api();

} // namespace pq
