#include "journal/PgLien.h"

#include "journal/Pg.h"

#include <libpq-fe.h>

namespace pg {
namespace {

QString valeurDe(PQconninfoOption *options, const char *nom)
{
    QString valeur;
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, nom) == 0 && o->val)
            valeur = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return valeur;
}

} // namespace

Lien lienDe(const Connexion &c)
{
    Lien l;
    pg_conn *p = c.poignee();
    if (!p)
        return l;
    l.hote = QString::fromUtf8(PQhost(p));
    l.adresse = QString::fromUtf8(PQhostaddr(p));
    l.port = QString::fromUtf8(PQport(p));
    l.base = QString::fromUtf8(PQdb(p));
    l.role = QString::fromUtf8(PQuser(p));
    l.sslmode = valeurDe(PQconninfo(p), "sslmode");
    l.tls = PQsslInUse(p) == 1;
    if (l.tls)
        l.protocole = QString::fromUtf8(PQsslAttribute(p, "protocol"));
    return l;
}

} // namespace pg
