#include "dialogs/Aide.h"

#include "controls/Glimaud.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Room left between the text and the frame, and between the text and a picture.
constexpr int kMarge = 2;
constexpr int kEcartImage = 4;
// A gap left for a picture: a run of at least this many spaces after the line's first word.
constexpr int kBlancsPourImage = 4;
// How far the font may be narrowed, then how small it may get.
constexpr int kEtirementMini = 60;
constexpr int kTailleMini = 6;

// Leading spaces place the text in the box; runs of spaces leave room for the pictures.
const char *const kLignes[] = {
    "",
    "                                                Fonctionnalités de Vistalou ? ",
    "                                                --------------------------------------------------",
    "",
    "",
    "    Cliquez sur le logo                                    pour connaître le but de ce jeu éducatif.",
    "",
    "",
    "    Sélectionnez ensuite dans la boite  à outils                           les  paramètres suivants :",
    "",
    "",
    "       - Le style des caractères (minuscules liées ou non, majuscules...)",
    "       - Les options concernant les accents, la présence des traits, la taille des noms...",
    "       - Le type d'exercice à choisir entre :",
    "         - Découverte : Découvrez les images et leurs noms qui s'affichent à chaque tour.",
    "         - Premiers pas : Complétez le nom. Il n'y a pas d'accent et la première lettre est affichée.",
    "         - Echauffement : Complètez le nom. Il n'y a pas de condition particulière imposée.",
    "         - Entraînement : Complètez le nom dans l'ordre exact des lettres. ",
    "         - Exercices : Complètez le nom. Chaque tour fait l'objet d'une appréciation.",
    "         - Le défi : Pour être champion, il faut écrire 5 noms à la suite sans aucune erreur ! ",
    "",
    "",
    "    En cas de difficulté, pour obtenir la réponse  appuyez sur                ou sur la touche Echap.",
    "",
    "    Pour passer à la suite, appuyez sur               ou sur Entrée.",
    "",
    "    Pour quitter le jeu en sauvegardant la partie, cliquez sur                Si vous ne désirez pas ",
    "    sauvegarder, quittez au moyen de la barre système.",
};

} // namespace

TMemoIllustre::TMemoIllustre(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TMemoIllustre::setLignes(const QStringList &lignes)
{
    m_lignes = lignes;
    invalide();
}

void TMemoIllustre::setPlaces(const QList<QRect> &places)
{
    m_places = places;
    invalide();
}

void TMemoIllustre::invalide()
{
    m_pageAJour = false;
    update();
}

int TMemoIllustre::hauteurLigne() const
{
    return kHauteurLigne * Zoom::de(this);
}

int TMemoIllustre::hautLigne(int n) const
{
    // The frame keeps its width at every zoom: the lines stand where the zoom puts them at
    // zoom 1, as the pictures do, or a picture would reach into the next line.
    return Zoom::de(this) * (frameWidth() + 1 + kHauteurLigne * n);
}

const QList<TMemoIllustre::Morceau> &TMemoIllustre::morceaux() const
{
    metEnPageSiBesoin();
    return m_page.morceaux;
}

const QFont &TMemoIllustre::policeTexte() const
{
    metEnPageSiBesoin();
    return m_page.police;
}

QRectF TMemoIllustre::rectangle(const Morceau &m) const
{
    const QFontMetricsF mesure(policeTexte());
    const QString texte = m_lignes.value(m.ligne).mid(m.debut, m.longueur);
    qsizetype premier = 0;
    while (premier < texte.size() && texte.at(premier) == QLatin1Char(' '))
        ++premier;
    qsizetype fin = texte.size();
    while (fin > premier && texte.at(fin - 1) == QLatin1Char(' '))
        --fin;
    const qreal gauche = m.x + mesure.horizontalAdvance(texte.left(premier));
    const qreal droite = m.x + mesure.horizontalAdvance(texte.left(fin));
    return QRectF(gauche, hautLigne(m.ligne), droite - gauche, hauteurLigne());
}

namespace {

// A span of a line that a picture blocks, from its left to its right edge.
using Obstacle = std::pair<qreal, qreal>;

// The pictures that reach into the line from haut, hauteur high, left to right, each widened
// by ecart.
QList<Obstacle> obstaclesDeLigne(const QList<QRect> &places, int haut, int hauteur, int ecart)
{
    QList<Obstacle> obstacles;
    for (const QRect &r : places) {
        if (r.top() < haut + hauteur && r.bottom() >= haut)
            obstacles.append({r.left() - ecart, r.right() + 1 + ecart});
    }
    std::sort(obstacles.begin(), obstacles.end());
    return obstacles;
}

// Where a word that would stand at naturel goes: past the picture a gap was left for (the
// first one after the text before the gap, droiteMot, however narrow the spaces are), and past
// any picture in its way, which clears sansChevauchement.
qreal placeMot(const QList<Obstacle> &obstacles, qreal naturel, qreal largeur, bool apresTrou,
               qreal droiteMot, bool &sansChevauchement)
{
    qreal x = naturel;
    if (apresTrou) {
        for (const auto &[g, d] : obstacles) {
            if (g >= droiteMot) {
                x = std::max(x, d);
                break;
            }
        }
    }
    for (const auto &[g, d] : obstacles) {
        if (x < d && x + largeur > g) {
            x = d;
            sansChevauchement = false;
        }
    }
    return x;
}

} // namespace

TMemoIllustre::MiseEnPage TMemoIllustre::metEnPage(const QFont &police) const
{
    MiseEnPage page;
    page.police = police;
    const QFontMetricsF mesure(police);
    // The margins too are those of zoom 1, at the zoom.
    const int zoom = Zoom::de(this);
    const qreal gauche = zoom * (frameWidth() + kMarge);
    const qreal droite = width() - zoom * (frameWidth() + kMarge);

    for (int n = 0; n < m_lignes.size(); ++n) {
        const QString &ligne = m_lignes[n];
        const int haut = hautLigne(n);
        const QList<Obstacle> obstacles =
            obstaclesDeLigne(m_places, haut, hauteurLigne(), kEcartImage * zoom);

        qreal decalage = 0;
        bool premierMot = true;
        qsizetype finMot = 0;
        qreal droiteMot = gauche;
        qsizetype i = 0;
        while (i < ligne.size()) {
            if (ligne.at(i) == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            const qsizetype debut = i;
            while (i < ligne.size() && ligne.at(i) != QLatin1Char(' '))
                ++i;
            const qreal naturel = gauche + mesure.horizontalAdvance(ligne.left(debut)) + decalage;
            const qreal largeur = mesure.horizontalAdvance(ligne.mid(debut, i - debut));
            const bool apresTrou = !premierMot && debut - finMot >= kBlancsPourImage;
            const qreal x = placeMot(obstacles, naturel, largeur, apresTrou, droiteMot,
                                     page.sansChevauchement);
            decalage += x - naturel;
            if (premierMot) {
                // The first run keeps the line's leading spaces.
                page.morceaux.append({n, 0, 0, gauche + decalage});
            } else if (x != naturel) {
                page.morceaux.last().longueur = int(debut) - page.morceaux.last().debut;
                page.morceaux.append({n, int(debut), 0, x});
            }
            page.morceaux.last().longueur = int(i) - page.morceaux.last().debut;
            premierMot = false;
            finMot = i;
            droiteMot = x + largeur;
            if (droiteMot > droite)
                page.sansChevauchement = false;
        }
    }
    return page;
}

void TMemoIllustre::metEnPageSiBesoin() const
{
    if (m_pageAJour)
        return;
    m_pageAJour = true;
    QFont police = font();
    // Lines stand 13 pixels apart: a taller font would run into its neighbours.
    const int tailleMini = kTailleMini * Zoom::de(this);
    int taille = QFontInfo(police).pixelSize();
    while (taille > tailleMini && QFontMetricsF(police).height() > hauteurLigne())
        police.setPixelSize(--taille);
    policeQuiTient(police, {.etirementMini = kEtirementMini, .tailleMini = tailleMini},
                   [this](const QFont &f) {
                       m_page = metEnPage(f);
                       return m_page.sansChevauchement;
                   });
    // When nothing fits cleanly, the last try still keeps every picture's place free.
}

void TMemoIllustre::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    metEnPageSiBesoin();
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.setFont(m_page.police);
    p.setPen(palette().color(QPalette::Text));
    const QFontMetricsF mesure(m_page.police);
    const qreal base = (hauteurLigne() - mesure.height()) / 2 + mesure.ascent();
    for (const Morceau &m : m_page.morceaux)
        p.drawText(QPointF(m.x, hautLigne(m.ligne) + base), m_lignes[m.ligne].mid(m.debut, m.longueur));
}

void TMemoIllustre::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        invalide();
    QFrame::changeEvent(e);
}

void TMemoIllustre::resizeEvent(QResizeEvent *e)
{
    invalide();
    QFrame::resizeEvent(e);
}

TOKBottomDlgAide::TOKBottomDlgAide(QWidget *proprietaire)
    : DialogueJeu(proprietaire, "OKBottomDlgAide", QStringLiteral("Fonctionnalités de Vistalou ?"),
                  {kLargeurClient, kHauteurClient})
{
    colorieFond(this, Couleurs::kAqua, {QPalette::Window, QPalette::Base});

    // Three pixels taller than the client area, as laid out for the original border.
    MemoAide =
        place(new TMemoIllustre(this), "MemoAide", {0, 0, kLargeurClient, kHauteurClient + 3});
    MemoAide->setFont(policeDialogues(Zoom::de(this)));

    GlimaudQuitter =
        place(creeGlimaud(this, Dessin::Quitter), "GlimaudQuitter", {408, 384, 36, 36});
    connect(GlimaudQuitter, &TGlimaud::OnClick, this, &TOKBottomDlgAide::QuitteAide);

    struct Illustration {
        TGlimaud *TOKBottomDlgAide::*champ;
        const char *nom;
        QRect endroit;
        Dessin dessin;
    };
    // Each shows its up picture pressed or not, and does nothing: it only illustrates.
    // The logo's last column and the right of the tools picture fall as the places say.
    static const Illustration kIllustrations[] = {
        {&TOKBottomDlgAide::GlimaudLogo, "GlimaudLogo", {104, 56, 97, 36}, Dessin::Logo},
        {&TOKBottomDlgAide::GlimaudOK, "GlimaudOK", {184, 304, 36, 36}, Dessin::Ok},
        {&TOKBottomDlgAide::GlimaudAnnul, "GlimaudAnnul", {288, 277, 36, 36}, Dessin::Annul},
        {&TOKBottomDlgAide::GlimaudQuitter2, "GlimaudQuitter2", {284, 332, 36, 36},
         Dessin::Quitter},
        {&TOKBottomDlgAide::GlimaudOutils, "GlimaudOutils", {227, 92, 64, 36}, Dessin::Outils},
    };
    QList<QRect> endroits{GlimaudQuitter->geometry()};
    for (const Illustration &i : kIllustrations) {
        this->*(i.champ) = place(creeGlimaud(this, i.dessin, Appui::Immobile), i.nom, i.endroit);
        endroits << (this->*(i.champ))->geometry();
    }

    MemoAide->setLignes(lignesUtf8(kLignes));
    MemoAide->setPlaces(endroits);
}

void TOKBottomDlgAide::QuitteAide()
{
    close();
}
