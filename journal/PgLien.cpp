/*
 * Describes an open connection by asking libpq for the server reached, the role and the encryption
 * in use. Without a connection, the Lien keeps its empty fields.
 */
#include "journal/PgLien.h"

#include "journal/Pg.h"

#include "journal/ApiPq.h"

namespace pg {
namespace {

QString valeurDe(PQconninfoOption *options, const char *nom)
{
    QString valeur;
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, nom) == 0 && o->val)
            valeur = QString::fromUtf8(o->val);
    // The option list is freed here, so the value is copied out first and each call needs a fresh
    // list from conninfo().
    pq::api().conninfoFree(options);
    return valeur;
}

} // namespace

Lien lienDe(const Connexion &c)
{
    Lien l;
    pg_conn *p = c.poignee();
    if (!p)
        return l;
    l.hote = QString::fromUtf8(pq::api().host(p));
    l.adresse = QString::fromUtf8(pq::api().hostaddr(p));
    l.port = QString::fromUtf8(pq::api().port(p));
    l.base = QString::fromUtf8(pq::api().db(p));
    l.role = QString::fromUtf8(pq::api().user(p));
    l.sslmode = valeurDe(pq::api().conninfo(p), "sslmode");
    l.tls = pq::api().sslInUse(p) == 1;
    if (l.tls)
        l.protocole = QString::fromUtf8(pq::api().sslAttribute(p, "protocol"));
    return l;
}

} // namespace pg
