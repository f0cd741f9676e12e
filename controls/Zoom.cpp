/*
 * Keeps controls at a whole-number zoom, with all the state held as dynamic properties on the
 * widgets themselves. A control's place is recorded in game coordinates and its geometry worked
 * out again from that record, so repeated zoom changes add no drift. The zoom is looked up from
 * the control's parent upwards, which lets a box override its window.
 */
#include "controls/Zoom.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Kept on a window: its zoom and where the game's (0, 0) stands in it. Kept on a control: its
// place in the game's coordinates.
constexpr char kProprieteZoom[] = "vistalouZoom";
constexpr char kProprieteOrigine[] = "vistalouOrigine";
constexpr char kProprieteEndroit[] = "vistalouEndroit";

// At zoom 2 with origin (10, 5), the place (3, 4, 20, 20) becomes (16, 13, 40, 40) directly in the
// window, but (6, 8, 40, 40) inside a box.
void placeAuZoom(QWidget *controle, const QRect &endroit)
{
    QWidget *fenetre = controle->window();
    QRect r = Zoom::agrandi(endroit, Zoom::de(controle->parentWidget() ? controle->parentWidget()
                                                                       : fenetre));
    // Controls inside a box keep to the box; the window's own move with the game.
    if (controle->parentWidget() == fenetre)
        r.translate(fenetre->property(kProprieteOrigine).toPoint());
    controle->setGeometry(r);
}

} // namespace

int Zoom::de(const QWidget *widget)
{
    // The walk ends at the window, so a dialog does not take its owner's zoom. A missing property
    // reads as 0 and is passed over.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (const int zoom = w->property(kProprieteZoom).toInt(); zoom >= 1)
            return zoom;
    }
    return 1;
}

void Zoom::zoomPropre(QWidget *boite, int zoom)
{
    if (boite->isWindow())
        return;
    // An invalid QVariant removes the property, so the lookup goes on to the parents again.
    boite->setProperty(kProprieteZoom, zoom >= 1 ? QVariant(zoom) : QVariant());
    for (QWidget *controle : boite->findChildren<QWidget *>()) {
        const QVariant endroit = controle->property(kProprieteEndroit);
        if (endroit.isValid())
            placeAuZoom(controle, endroit.toRect());
    }
}

void Zoom::applique(QWidget *fenetre, int zoom, QPoint origine)
{
    // Both are stored before the loop because placeAuZoom reads them back.
    fenetre->setProperty(kProprieteZoom, zoom);
    fenetre->setProperty(kProprieteOrigine, origine);
    const auto controles = fenetre->findChildren<QWidget *>();
    for (QWidget *controle : controles) {
        const QVariant endroit = controle->property(kProprieteEndroit);
        // findChildren also returns the controls of dialogs owned by this window; those keep their
        // own zoom.
        if (endroit.isValid() && controle->window() == fenetre)
            placeAuZoom(controle, endroit.toRect());
    }
}

int Zoom::quiTient(QSize place, QSize taille, int maxi)
{
    if (taille.width() <= 0 || taille.height() <= 0)
        return 1;
    // A place of 1920 x 1000 for 640 x 480 gives min(3, 2) = 2.
    const int zoom = std::min(place.width() / taille.width(), place.height() / taille.height());
    return std::clamp(zoom, 1, std::max(maxi, 1));
}

void placeControle(QWidget *controle, const char *nom, const QRect &endroit)
{
    controle->setObjectName(QLatin1String(nom));
    controle->setProperty(kProprieteEndroit, endroit);
    placeAuZoom(controle, endroit);
}

void centreSurEcran(QWidget *fenetre, const QScreen *ecran)
{
    QRect endroit(QPoint(0, 0), fenetre->size());
    endroit.moveCenter(ecran->availableGeometry().center());
    fenetre->setGeometry(endroit);
}
