/*
 * Builds the on-screen keyboard: keys drawn as bevelled images with a letter's glyph, and two
 * fixed buttons for the answer and the next word. metAJour is the centre: it asks for the bytes to
 * show according to m_forme, hands them to dispose, which reuses and places the key buttons, then
 * places the two fixed ones. The seed changes only in nouveauMot, so a refresh during a word
 * shuffles nothing. A click leaves as tape with the key's single byte, and the fixed buttons emit
 * reponse and suite.
 */
#include "app/ClavierEcran.h"

#include "app/ChoixTouches.h"
#include "controls/Glimaud.h"
#include "controls/Zoom.h"
#include "game/PlanJeu.h"

#include <QPainter>
#include <QRandomGenerator>

namespace {

// The key's face is the glyphs' own ground, so that a glyph sits on it without a seam; its
// edges are those of the game's buttons.
const QColor kFace(0x57, 0xFF, 0xFF);
const QColor kReflet(0xAB, 0xFF, 0xFF);
const QColor kBlanc(0xFF, 0xFF, 0xFF);
const QColor kOmbre(0x2F, 0x2F, 0x2F);
const QColor kNoir(0x07, 0x07, 0x07);
const QColor kGris(0x77, 0x77, 0x77);

// A row of the few keys, between the two buttons.
constexpr int kDebutGrandes = ClavierEcran::kGauche + 36;

// The object name carries the byte in hexadecimal: "a" gives Touche_61.
QString nomTouche(uint8_t octet)
{
    return QStringLiteral("Touche_%1").arg(octet, 2, 16, QLatin1Char('0'));
}

} // namespace

int ClavierEcran::largeurTouche(LettresEcran forme)
{
    switch (forme) {
    case LettresEcran::Toutes: return kTouche.width();
    case LettresEcran::Quelques: return kGrandeTouche.width();
    case LettresEcran::Non: break;
    }
    return 0;
}

// The full keyboard has four rows, three for the plain letters and one for the two buttons and the
// accents. With no letters the height is 0.
int ClavierEcran::hauteur(LettresEcran forme)
{
    switch (forme) {
    case LettresEcran::Toutes: return 2 * kMarge + 4 * kTouche.height();
    case LettresEcran::Quelques: return 2 * kMarge + kGrandeTouche.height();
    case LettresEcran::Non: break;
    }
    return 0;
}

// Centres the enlarged glyph; a pressed key shifts it one pixel right and down, along with the
// reversed edges.
QRect ClavierEcran::endroitGlyphe(QSize taille, int echelle, bool enfonce)
{
    const QSize g = Graphismes::kGlyphe * echelle;
    const QPoint coin((taille.width() - g.width()) / 2, (taille.height() - g.height()) / 2);
    return QRect(coin + (enfonce ? QPoint(1, 1) : QPoint()), g);
}

// d and b are the last column and row. The fills overlap at the corners, where the later one wins,
// so their order is part of the drawing. A null glyph leaves a blank key.
QImage ClavierEcran::imageTouche(QSize taille, const QImage &glyphe, int echelle, bool enfonce)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(kFace);
    const int d = taille.width() - 1;
    const int b = taille.height() - 1;
    QPainter p(&image);
    if (enfonce) {
        p.fillRect(0, 0, d, 1, kGris);
        p.fillRect(0, 0, 1, b, kGris);
        p.fillRect(d, 0, 1, b + 1, kBlanc);
        p.fillRect(0, b, d + 1, 1, kBlanc);
    } else {
        p.fillRect(0, 0, d - 1, 1, kBlanc);
        p.fillRect(0, 0, 1, b - 1, kBlanc);
        p.fillRect(1, 1, d - 2, 1, kReflet);
        p.fillRect(1, 1, 1, b - 2, kReflet);
        p.fillRect(d - 1, 0, 1, b, kOmbre);
        p.fillRect(0, b - 1, d, 1, kOmbre);
        p.fillRect(d, 0, 1, b + 1, kNoir);
        p.fillRect(0, b, d + 1, 1, kNoir);
    }
    if (!glyphe.isNull()) {
        // Each pixel of the glyph a block, never smoothed.
        p.drawImage(endroitGlyphe(taille, echelle, enfonce),
                    glyphe.scaled(glyphe.size() * echelle, Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation));
    }
    return image;
}

// The seed comes through a function, called once for each new word. nouveauMot runs last because
// it places the two buttons, which must exist by then.
ClavierEcran::ClavierEcran(const EtatJeu &etat, LettresEcran forme, QWidget *parent,
                           Graphismes graphismes)
    : QWidget(parent), m_etat(etat), m_forme(forme), m_graphismes(std::move(graphismes)),
      m_sourceGraine([] { return QRandomGenerator::global()->generate(); })
{
    setFocusPolicy(Qt::NoFocus);
    m_reponse = creeGlimaud(this, Dessin::Annul);
    m_reponse->setHint(QStringLiteral("Réponse"));
    m_suite = creeGlimaud(this, Dessin::Ok);
    m_suite->setHint(QStringLiteral("Suite"));
    for (TGlimaud *b : {m_reponse, m_suite})
        b->setShowHint(true);
    connect(m_reponse, &TGlimaud::OnClick, this, &ClavierEcran::reponse);
    connect(m_suite, &TGlimaud::OnClick, this, &ClavierEcran::suite);
    nouveauMot();
}

void ClavierEcran::setForme(LettresEcran forme)
{
    if (forme == m_forme)
        return;
    m_forme = forme;
    metAJour();
}

void ClavierEcran::nouveauMot()
{
    m_graine = m_sourceGraine();
    metAJour();
}

// Refreshes with the seed already drawn, so showing the keyboard again does not reshuffle it.
void ClavierEcran::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    metAJour();
}

void ClavierEcran::suitTour(const Tour &tour)
{
    // Another child's game brings their word, lettering and exercise to the keys.
    if (tour.nouveauMot || tour.partieReprise)
        nouveauMot();
    else
        metAJour();
}

// Safe to call repeatedly during a word: the seed is kept, and accents beyond the room in the last
// row are dropped from the end.
void ClavierEcran::metAJour()
{
    switch (m_forme) {
    // The last row holds the two buttons and as many accented letters as fit between them.
    case LettresEcran::Toutes: dispose(toutesLesTouches(m_etat).left(26 + kColonnes - 2)); break;
    case LettresEcran::Quelques: dispose(quelquesTouches(m_etat, m_graine)); break;
    case LettresEcran::Non: dispose({}); break;
    }
    placeBoutons();
}

// Beside the large keys, the two buttons are centred on the height of the single row and stand
// outside the room for kGrandesMax keys. Otherwise they take both ends of the fourth row.
void ClavierEcran::placeBoutons()
{
    const bool grandes = m_forme == LettresEcran::Quelques;
    const int y = grandes ? kMarge + (kGrandeTouche.height() - kTouche.height()) / 2
                          : kMarge + 3 * kTouche.height();
    const int droite = grandes ? kDebutGrandes + kGrandesMax * kGrandeTouche.width()
                               : kGauche + (kColonnes - 1) * kTouche.width();
    place(m_reponse, "ReponseClavier", QRect(QPoint(kGauche, y), kTouche));
    place(m_suite, "SuiteClavier", QRect(QPoint(droite, y), kTouche));
}

// Buttons are created when more are needed and never removed; the surplus is hidden and keeps its
// old byte.
void ClavierEcran::dispose(const QByteArray &octets)
{
    const bool grandes = m_forme == LettresEcran::Quelques;
    const QSize taille = grandes ? kGrandeTouche : kTouche;
    const int echelle = grandes ? 2 : 1;
    const uint8_t lettrage = m_etat.Caracteres;
    const ListeImages &glyphes = m_graphismes.glyphes(lettrage);
    const int accents = int(octets.size()) - 26;
    while (m_touches.size() < octets.size()) {
        Touche t;
        t.bouton = new TGlimaud(this);
        // "ll" in "ballon": each press is a letter.
        t.bouton->setDeuxAppuisDeuxClics(true);
        const int i = int(m_touches.size());
        // Captures the index, as a reference into m_touches would dangle once the list grows. The
        // byte is read at the click, so a reused button types the letter it shows now.
        connect(t.bouton, &TGlimaud::OnClick, this, [this, i] {
            emit tape(QByteArray(1, char(m_touches[i].octet)));
        });
        m_touches.append(t);
    }
    for (int i = 0; i < m_touches.size(); ++i) {
        Touche &t = m_touches[i];
        if (i >= octets.size()) {
            t.bouton->hide();
            continue;
        }
        const auto octet = uint8_t(octets[i]);
        // Both images are redrawn only when the letter, the lettering or the size has changed.
        if (t.octet != octet || t.lettrage != lettrage || t.taille != taille) {
            const QImage glyphe = glyphes.image(PlanJeu::glyphe(octet, lettrage));
            t.bouton->setBitmapUp(imageTouche(taille, glyphe, echelle, false));
            t.bouton->setBitmapDown(imageTouche(taille, glyphe, echelle, true));
            t.octet = octet;
            t.lettrage = lettrage;
            t.taille = taille;
        }
        QPoint coin;
        if (grandes) {
            // Centred between the two buttons.
            const int marge = (kGrandesMax - int(octets.size())) * taille.width() / 2;
            // Two keys fewer than kGrandesMax leave one key's width free on each side.
            coin = QPoint(kDebutGrandes + marge + i * taille.width(), kMarge);
        } else if (i < 26) {
            // The 26 letters need at least 9 columns to stay within three rows, clear of the
            // buttons' row.
            coin = QPoint(kGauche + (i % kColonnes) * taille.width(),
                          kMarge + (i / kColonnes) * taille.height());
        } else {
            // The accented letters centred between the two buttons of the last row.
            const int debut = 1 + (kColonnes - 2 - accents) / 2;
            // Column 0 belongs to the answer button, hence the 1 in debut. With kColonnes - 2
            // accents the row is full; an odd column left over falls on the right.
            coin = QPoint(kGauche + (debut + i - 26) * taille.width(),
                          kMarge + 3 * taille.height());
        }
        place(t.bouton, qPrintable(nomTouche(octet)), QRect(coin, taille));
        t.bouton->show();
    }
}

// Gives the bytes in the order of the keys. isHidden, unlike isVisible, still counts a key as
// shown while the keyboard itself is not on screen.
QByteArray ClavierEcran::touches() const
{
    QByteArray octets;
    for (const Touche &t : m_touches) {
        if (!t.bouton->isHidden())
            octets += char(t.octet);
    }
    return octets;
}

// Skips hidden buttons, whose old byte could match; nullptr when no shown key types the byte.
TGlimaud *ClavierEcran::touche(uint8_t octet) const
{
    for (const Touche &t : m_touches) {
        if (!t.bouton->isHidden() && t.octet == octet)
            return t.bouton;
    }
    return nullptr;
}
