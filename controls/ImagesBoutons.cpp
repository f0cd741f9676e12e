#include "controls/ImagesBoutons.h"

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
    return QImage(QStringLiteral(":/assets/buttons/%1_%2.xpm")
                      .arg(QLatin1String(m.nom), enfonce ? QStringLiteral("down") : QStringLiteral("up")));
}
