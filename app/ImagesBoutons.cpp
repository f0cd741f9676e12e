/*
 * Supplies the picture and the size of each button design, raised or pressed. Both public
 * functions look the design up in one table, modele, and a picture that cannot be loaded from the
 * resources is replaced by a plate painted in the table's size and colour. Nothing is kept between
 * calls: imageBouton loads or paints again each time.
 */
#include "app/ImagesBoutons.h"

#include <QPainter>

namespace {

struct Modele {
    const char *nom;
    QSize taille;
    QColor plaque;
};

Modele modele(Dessin d)
{
    const QColor bleuClair(51, 155, 255);
    const QColor bleuViolet(103, 103, 255);
    const QColor ambre(255, 207, 3);
    switch (d) {
    case Dessin::Logo: return {"logo", {98, 36}, bleuClair};
    case Dessin::Aide: return {"aide", {36, 36}, bleuViolet};
    case Dessin::Quitter: return {"quitter", {36, 36}, bleuViolet};
    case Dessin::Outils: return {"outils", {63, 36}, bleuViolet};
    case Dessin::Plumerac: return {"plumerac", {98, 36}, bleuClair};
    case Dessin::Ok: return {"ok", {36, 36}, ambre};
    case Dessin::Annul: return {"annul", {36, 36}, ambre};
    }
    return {"", {0, 0}, Qt::black};
}

// A plain plate in the design's colour, raised or pressed, for a design with no picture yet.
QImage plaqueUnie(const Modele &m, bool enfonce)
{
    QImage image(m.taille, QImage::Format_RGB32);
    image.fill(m.plaque);
    QPainter p(&image);
    const int d = m.taille.width() - 1;
    const int b = m.taille.height() - 1;
    if (enfonce) {
        p.setPen(QColor(119, 119, 119));
        p.drawLine(0, 0, d, 0);
        p.drawLine(0, 0, 0, b);
        // White is drawn last and takes the shared corners: on a 36 x 36 plate d and b are 35, so
        // (35, 0) and (0, 35), grey at first, end up white.
        p.setPen(Qt::white);
        p.drawLine(0, b, d, b);
        p.drawLine(d, 0, d, b);
    } else {
        p.setPen(Qt::white);
        p.drawLine(0, 0, d - 1, 0);
        p.drawLine(0, 0, 0, b - 1);
        p.setPen(QColor(7, 7, 7));
        p.drawLine(0, b, d, b);
        p.drawLine(d, 0, d, b);
        p.setPen(QColor(47, 47, 47));
        p.drawLine(1, b - 1, d - 1, b - 1);
        p.drawLine(d - 1, 1, d - 1, b - 1);
    }
    return image;
}

} // namespace

QSize tailleDessin(Dessin d)
{
    return modele(d).taille;
}

QImage imageBouton(Dessin d, bool enfonce)
{
    const Modele m = modele(d);
    // Dessin::Aide pressed reads aide_down.xpm, for example. The loaded size is not compared with
    // the table's, which is the one tailleDessin reports.
    QImage image(QStringLiteral(":/assets/buttons/%1_%2.xpm")
                     .arg(QLatin1String(m.nom), enfonce ? QStringLiteral("down") : QStringLiteral("up")));
    if (image.isNull())
        image = plaqueUnie(m, enfonce);
    return image;
}
