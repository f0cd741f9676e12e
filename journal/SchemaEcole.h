#pragma once

#include <QString>

namespace pg {
class Connexion;
}

// The school's tables on its PostgreSQL server, in a schema "vistalou" of the school's
// database, by version: the table vistalou.version says which the server has, and an older
// server is brought up one step at a time, every step and the roles in one transaction. Only
// the administrator's command installs; a game never changes the schema.
namespace schemaEcole {

// The version this game speaks.
constexpr int kVersion = 3;
// The group roles the installation makes (NOLOGIN): each class's games role is a member of
// the first, each teacher's role of the second.
inline constexpr const char *kRoleJeux = "vistalou_jeux";
inline constexpr const char *kRoleMaitres = "vistalou_maitres";

enum class Resultat {
    Pret,           // at kVersion (installed, upgraded, or already so)
    VersionFuture,  // a later game's schema: left as it is
    Echec,          // the server refused; nothing changed (see message)
};

// Installs or upgrades on the open connection, as the administrator's role; a lower cible
// stops at that version, as an older game left its server (for tests of the upgrade).
Resultat installe(pg::Connexion &c, QString &message, int cible = kVersion);

// The schema's version on the server: 0 when the database has no schema of the game, -1 when
// it cannot be read.
int version(pg::Connexion &c);

// The name of the login role that a class's computers use: vistalou_jeux_<code>.
QString roleJeux(const QString &codeClasse);
// A class's code: 1 to 40 of a-z, 0-9 and "_" (it becomes part of a role's name).
bool codeValide(const QString &code);

} // namespace schemaEcole
