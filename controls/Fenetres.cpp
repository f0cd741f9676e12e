#include "controls/Fenetres.h"

#include "controls/Glimaud.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace {

// Kept on a window: its zoom and where the game's (0, 0) stands in it. Kept on a control: its
// place in the game's coordinates.
constexpr char kProprieteZoom[] = "vistalouZoom";
constexpr char kProprieteOrigine[] = "vistalouOrigine";
constexpr char kProprieteEndroit[] = "vistalouEndroit";

void placeAuZoom(QWidget *controle, const QRect &endroit)
{
    QWidget *fenetre = controle->window();
    QRect r = Zoom::agrandi(endroit, Zoom::de(fenetre));
    // Controls inside a box keep to the box; the window's own move with the game.
    if (controle->parentWidget() == fenetre)
        r.translate(fenetre->property(kProprieteOrigine).toPoint());
    controle->setGeometry(r);
}

} // namespace

int Zoom::de(const QWidget *widget)
{
    if (!widget)
        return 1;
    const int zoom = widget->window()->property(kProprieteZoom).toInt();
    return zoom >= 1 ? zoom : 1;
}

void Zoom::applique(QWidget *fenetre, int zoom, QPoint origine)
{
    fenetre->setProperty(kProprieteZoom, zoom);
    fenetre->setProperty(kProprieteOrigine, origine);
    const auto controles = fenetre->findChildren<QWidget *>();
    for (QWidget *controle : controles) {
        const QVariant endroit = controle->property(kProprieteEndroit);
        if (endroit.isValid() && controle->window() == fenetre)
            placeAuZoom(controle, endroit.toRect());
    }
}

int Zoom::quiTient(QSize place, QSize taille, int maxi)
{
    if (taille.width() <= 0 || taille.height() <= 0)
        return 1;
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

void colorieFond(QWidget *fenetre, const QColor &couleur,
                 std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette fond = fenetre->palette();
    for (QPalette::ColorRole role : roles)
        fond.setColor(role, couleur);
    fenetre->setPalette(fond);
    fenetre->setAutoFillBackground(true);
}

QFont policeDialogues(int zoom)
{
    return QFont(QStringLiteral("MS Sans Serif"), 8 * zoom);
}

QStringList lignesUtf8(std::span<const char *const> lignes)
{
    QStringList texte;
    for (const char *ligne : lignes)
        texte << QString::fromUtf8(ligne);
    return texte;
}

TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui)
{
    auto *bouton = new TGlimaud(parent);
    const QImage haut = imageBouton(dessin, false);
    bouton->setBitmapUp(haut);
    bouton->setBitmapDown(appui == Appui::Enfonce ? imageBouton(dessin, true) : haut);
    return bouton;
}

QFont policeQuiTient(QFont police, LimitesPolice limites,
                     const std::function<bool(const QFont &)> &tient)
{
    if (limites.etirementMini > 0) {
        for (int etirement = 100; etirement >= limites.etirementMini; etirement -= 2) {
            police.setStretch(etirement);
            if (tient(police))
                return police;
        }
    } else if (tient(police)) {
        return police;
    }
    int taille = QFontInfo(police).pixelSize();
    while (taille > limites.tailleMini) {
        police.setPixelSize(--taille);
        if (tient(police))
            return police;
    }
    return police;
}

DialogueJeu::DialogueJeu(QWidget *proprietaire, const char *nom, const QString &titre,
                         QSize tailleClient, BarreTitre barre)
    : QDialog(proprietaire, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | (barre == BarreTitre::AvecFermeture
                                       ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                       : Qt::WindowFlags()))
{
    setObjectName(QLatin1String(nom));
    setWindowTitle(titre);
    QScreen *ecran = proprietaire ? proprietaire->screen() : QGuiApplication::primaryScreen();
    int zoom = Zoom::de(proprietaire);
    if (ecran && zoom > 1)
        zoom = Zoom::quiTient(ecran->availableGeometry().size() - Zoom::kCadre, tailleClient, zoom);
    Zoom::applique(this, zoom);
    setFixedSize(tailleClient * zoom);
    if (ecran)
        centreSurEcran(this, ecran);
}

void DialogueJeu::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
