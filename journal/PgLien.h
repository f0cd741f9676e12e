#pragma once

#include <QString>

namespace pg {
class Connexion;

// What an open connection is: which server answered and how, for the administrator's checks
// (never a password: libpq's own fields that hold one are not read here).
struct Lien {
    QString hote;      // the host name, or the socket's folder
    QString adresse;   // the numeric address reached ("" on a socket)
    QString port;
    QString base;
    QString role;
    QString sslmode;
    bool tls = false;
    QString protocole; // "TLSv1.3", with tls
};
Lien lienDe(const Connexion &c);

} // namespace pg
