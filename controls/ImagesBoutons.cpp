/*
 * Turns a button design into its embedded picture: the table gives a file stem and a size, and the
 * stem becomes a path, so Dessin::Ok pressed reads "buttons/ok_down.xpm".
 */
#include "controls/ImagesBoutons.h"

#include "assets/XpmEmbarques.h"

#include <string>

namespace {

struct Modele {
    const char *nom;
    QSize taille;
};

Modele modele(Dessin d)
{
    switch (d) {
    case Dessin::Logo: return {"logo", {98, 36}};
    case Dessin::Aide: return {"aide", {36, 36}};
    case Dessin::Quitter: return {"quitter", {36, 36}};
    case Dessin::Outils: return {"outils", {63, 36}};
    case Dessin::Plumerac: return {"plumerac", {98, 36}};
    case Dessin::Ok: return {"ok", {36, 36}};
    case Dessin::Annul: return {"annul", {36, 36}};
    }
    // With no default in the switch, a compiler can warn about a design left out.
    return {"", {0, 0}};
}

} // namespace

QSize tailleDessin(Dessin d)
{
    return modele(d).taille;
}

QImage imageBouton(Dessin d, bool enfonce)
{
    const Modele m = modele(d);
    return imageEmbarquee(std::string("buttons/") + m.nom + (enfonce ? "_down.xpm" : "_up.xpm"));
}
