#include "controls/Fenetres.h"

#include "controls/Glimaud.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

void placeControle(QWidget *controle, const char *nom, const QRect &endroit)
{
    controle->setObjectName(QLatin1String(nom));
    controle->setGeometry(endroit);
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

QFont policeDialogues()
{
    return QFont(QStringLiteral("MS Sans Serif"), 8);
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
    setFixedSize(tailleClient);
    // The frame is not known before the window manager has it, so the client area is what is
    // centred.
    if (QScreen *ecran = proprietaire ? proprietaire->screen() : QGuiApplication::primaryScreen()) {
        QRect endroit(QPoint(0, 0), size());
        endroit.moveCenter(ecran->availableGeometry().center());
        setGeometry(endroit);
    }
}

void DialogueJeu::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
