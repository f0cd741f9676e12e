/*
 * Gives dialogs their frame, colours and fonts. A DialogueJeu settles its zoom first, because its
 * fixed size depends on it, and is centred last, because centring reads that size. policeQuiTient
 * leaves measuring to the caller's tient and only decides which font to try next.
 */
#include "controls/Fenetres.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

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

QFont policeQuiTient(QFont police, LimitesPolice limites,
                     const std::function<bool(const QFont &)> &tient)
{
    if (limites.etirementMini > 0) {
        // With etirementMini at 85 the last stretch tried is 86, as the steps stay even.
        for (int etirement = 100; etirement >= limites.etirementMini; etirement -= 2) {
            police.setStretch(etirement);
            if (tient(police))
                return police;
        }
    } else if (tient(police)) {
        return police;
    }
    // Shrinking starts from the pixel size really used, even for a font set in points, and keeps
    // the narrowest stretch tried. From 11 with tailleMini 8, it tries 10, 9 and 8.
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
    // A 300 x 200 dialog asked for zoom 3 with 1000 x 500 left after the frame gets zoom 2, the
    // height being the limit.
    if (ecran && zoom > 1)
        zoom = Zoom::quiTient(ecran->availableGeometry().size() - Zoom::kCadre, tailleClient, zoom);
    Zoom::applique(this, zoom);
    setFixedSize(tailleClient * zoom);
    if (ecran)
        centreSurEcran(this, ecran);
}
