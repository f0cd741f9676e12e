/*
 * Lays out, paints and runs the child chooser and the small button that carries a child's picture.
 * The chooser hangs on one index, m_selection: the page shown is worked out from it, so keys,
 * pointer and page arrows all go through selectionne, which also loads the page's pictures.
 * Painting and hit testing both take their tiles from places, in unzoomed pixels, so they cannot
 * disagree. montre has to come first, as it fills the list; a choice leaves as choisi with the
 * child's id, and nothing here hides the widget afterwards.
 */
#include "app/ChoixEnfant.h"

#include "controls/Zoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kTitre = QStringLiteral("Qui joue ?");
constexpr int kLargeur = 331;
constexpr int kHauteur = 291;
constexpr int kBandeau = 30;  // the title's band
const QColor kJaune(255, 255, 0);
const QColor kBlanc(255, 255, 255);

// Sizes are in unzoomed pixels. colonnes must stay at 1 or more, since places divides by it.
struct Grille {
    int colonnes;
    int lignes;
    QSize tuile;
};

// Takes the count of the whole list, not of one page, so a short last page keeps the small tiles.
// The largest grid, 4 by 3, has to hold kParPage tiles.
Grille grille(int nombre)
{
    if (nombre <= 2)
        return {std::max(nombre, 1), 1, {148, 166}};
    if (nombre <= 4)
        return {2, 2, {100, 108}};
    if (nombre <= 6)
        return {3, 2, {100, 108}};
    return {4, 3, {78, 84}};
}

// Where a picture stands in its tile: the smallest tiles keep room for a whole first name
// under it, accents and descenders included.
int hautImage(const Grille &g)
{
    return g.tuile.height() < 100 ? 3 : 6;
}

// The pages' arrows, in the title's band: a child with a mouse or a finger reaches every page.
const QRect kFlechePrecedente(4, 4, 26, 22);
const QRect kFlecheSuivante(kLargeur - 30, 4, 26, 22);

void dessineFleche(QPainter &p, const QRect &r, bool versLaDroite)
{
    const int milieu = r.center().y();
    const QPolygon fleche = versLaDroite
        ? QPolygon({QPoint(r.left() + 4, r.top() + 1), QPoint(r.right() - 2, milieu),
                    QPoint(r.left() + 4, r.bottom() - 1)})
        : QPolygon({QPoint(r.right() - 4, r.top() + 1), QPoint(r.left() + 2, milieu),
                    QPoint(r.right() - 4, r.bottom() - 1)});
    p.setPen(QPen(Couleurs::kBleu, 2));
    p.setBrush(kJaune);
    p.drawPolygon(fleche);
    // The painter belongs to the caller, so the brush goes back to none; the pen stays blue.
    p.setBrush(Qt::NoBrush);
}

// Sized in pixels rather than points, so that names fit their tiles at any screen resolution; the
// painter's scale does the zoom.
QFont policeNom(int agrandissement)
{
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setBold(true);
    police.setPixelSize(agrandissement > 1 ? 18 : 12);
    return police;
}

} // namespace

ChoixEnfant::ChoixEnfant(QWidget *fenetre) : QWidget(fenetre)
{
    setObjectName(QStringLiteral("ChoixEnfant"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt then erases nothing before a paint, so paintEvent has to fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

int ChoixEnfant::agrandissement(int nombre)
{
    return nombre <= 2 ? 2 : 1;
}

// Spreads the room left over evenly between and around the tiles. Five children get 3 columns of
// 100 x 108: gaps of (331 - 300) / 4 = 7 across and (261 - 216) / 3 = 15 down, and the last row of
// two starts at (331 - 200 - 7) / 2 = 62. An empty list gives no tile.
QList<QRect> ChoixEnfant::places(int nombre, int page)
{
    const Grille g = grille(nombre);
    // Every page has the first's rows, so that a tile stands where it stood on the page
    // before; only a last row that is not full moves to the middle.
    const int surPremiere = std::min(nombre, kParPage);
    // With 30 children, page 2 holds 30 - 24 = 6; a page past the end holds 0.
    const int surPage = std::clamp(nombre - page * kParPage, 0, kParPage);
    const int lignes = std::min(g.lignes, (surPremiere + g.colonnes - 1) / g.colonnes);
    const int ecartX = (kLargeur - g.colonnes * g.tuile.width()) / (g.colonnes + 1);
    const int ecartY = (kHauteur - kBandeau - lignes * g.tuile.height()) / (lignes + 1);
    QList<QRect> liste;
    for (int i = 0; i < surPage; ++i) {
        const int ligne = i / g.colonnes;
        // A last row that is not full stands in the middle.
        const int dansLigne = std::min(g.colonnes, surPage - ligne * g.colonnes);
        const int marge = (kLargeur - dansLigne * g.tuile.width() - (dansLigne - 1) * ecartX) / 2;
        const int colonne = i % g.colonnes;
        liste << QRect(QPoint(marge + colonne * (g.tuile.width() + ecartX),
                              kBandeau + ecartY + ligne * (g.tuile.height() + ecartY)),
                       g.tuile);
    }
    return liste;
}

// Starts on the child whose id is selection, or on the first when no id matches; an empty list
// leaves -1. The starting name is not said.
void ChoixEnfant::montre(const QList<journal::Enfant> &enfants, Image image,
                         journal::IdEnfant selection, bool retour)
{
    m_enfants = enfants;
    m_image = std::move(image);
    m_retour = retour;
    m_selection = enfants.isEmpty() ? -1 : 0;
    for (int i = 0; i < enfants.size(); ++i)
        if (enfants[i].id == selection)
            m_selection = i;
    m_pointee = m_appuyee = -1;
    // Forces chargePage to read again: the list may be another one even though the page number is
    // the same.
    m_pageLue = -1;
    chargePage();
    placeControle(this, "ChoixEnfant", {0, 0, kLargeur, kHauteur});
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    update();
}

// Undoes the zoom first, because places knows only unzoomed pixels, then turns the place on the
// page into an index in the whole list.
int ChoixEnfant::tuileSous(QPoint point) const
{
    const int zoom = Zoom::de(this);
    const QPoint p(point.x() / zoom, point.y() / zoom);
    const QList<QRect> tuiles = places(int(m_enfants.size()), page());
    const int debut = page() * kParPage;
    for (int i = 0; i < tuiles.size() && debut + i < m_enfants.size(); ++i)
        if (tuiles[i].contains(p))
            return debut + i;
    return -1;
}

// Rounds up: 12 children make one page, 13 make two, none make 0.
int ChoixEnfant::pages() const
{
    return int((m_enfants.size() + kParPage - 1) / kParPage);
}

// An arrow that is not painted does not answer either: both tests match those in paintEvent.
int ChoixEnfant::flecheSous(QPoint point) const
{
    const int zoom = Zoom::de(this);
    const QPoint p(point.x() / zoom, point.y() / zoom);
    if (page() > 0 && kFlechePrecedente.contains(p))
        return -1;
    if (page() + 1 < pages() && kFlecheSuivante.contains(p))
        return 1;
    return 0;
}

// Moves by selecting the first child of the other page, since the page follows the selection. At
// either end the clamp gives the same page and nothing happens.
void ChoixEnfant::changePage(int sens)
{
    const int autre = std::clamp(page() + sens, 0, std::max(pages() - 1, 0));
    if (autre != page())
        selectionne(autre * kParPage, true);
}

void ChoixEnfant::chargePage()
{
    if (page() == m_pageLue)
        return;
    m_pageLue = page();
    m_images.clear();
    const int debut = m_pageLue * kParPage;
    // A missing picture still adds a null image, so that m_images keeps the order of the tiles.
    for (int i = debut; i < std::min<qsizetype>(debut + kParPage, m_enfants.size()); ++i)
        m_images << (m_image ? m_image(m_enfants[i].image) : QImage());
}

// An index outside the list is ignored, which lets the keys pass m_selection - 1 or a whole row up
// without checking. Crossing from index 11 to 12 turns the page.
void ChoixEnfant::selectionne(int index, bool direNom)
{
    if (index < 0 || index >= m_enfants.size())
        return;
    const bool change = index != m_selection;
    m_selection = index;
    chargePage();
    update();
    if (change && direNom && dire)
        dire(m_enfants[index].prenom);
}

void ChoixEnfant::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int zoom = Zoom::de(this);
    p.scale(zoom, zoom);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(0, 0, kLargeur, kHauteur), Couleurs::kBleu);

    QFont titre(QStringLiteral("DejaVu Sans"));
    titre.setBold(true);
    titre.setPixelSize(18);
    p.setFont(titre);
    p.setPen(kBlanc);
    p.drawText(QRect(0, 0, kLargeur, kBandeau), Qt::AlignCenter, kTitre);

    const int n = int(m_enfants.size());
    const QList<QRect> tuiles = places(n, page());
    const int k = agrandissement(n);
    const int haut = hautImage(grille(n));
    const QFont police = policeNom(k);
    // Has to be set before the loop, where fontMetrics measures the names with the painter's
    // current font.
    p.setFont(police);
    const int debut = page() * kParPage;
    for (int i = 0; i < tuiles.size() && debut + i < n; ++i) {
        const int index = debut + i;
        const QRect t = tuiles[i];
        // Filled 3 pixels wider than the tile, which is then painted over it: only a yellow frame
        // is left.
        if (index == m_selection)
            p.fillRect(t.adjusted(-3, -3, 3, 3), kJaune);
        p.fillRect(t, Couleurs::kAqua);
        p.setPen(Couleurs::kBleu);
        p.drawRect(t.adjusted(0, 0, -1, -1));
        const QSize taille(64 * k, 64 * k);
        // The + 1 makes up for center(), which rounds down on an even width: in a 78 pixel tile,
        // 38 - 32 + 1 = 7, half of the 14 pixels left.
        const QRect image(QPoint(t.center().x() - taille.width() / 2 + 1, t.top() + haut), taille);
        if (i < m_images.size() && !m_images[i].isNull())
            p.drawImage(image, m_images[i]);
        const QRect texte(t.left() + 2, image.bottom() + 1, t.width() - 4,
                          t.bottom() - image.bottom() - 1);
        const QString prenom =
            p.fontMetrics().elidedText(m_enfants[index].prenom, Qt::ElideRight, texte.width());
        p.setPen(Couleurs::kBleu);
        p.drawText(texte, Qt::AlignCenter, prenom);
    }
    // More children than a page holds: the arrows go on to the next. The page stands in the
    // title's band, where no tile reaches: a full page's last row goes down to the bottom.
    if (n > kParPage) {
        p.setPen(kBlanc);
        QFont petite = police;
        petite.setPixelSize(11);
        p.setFont(petite);
        p.drawText(QRect(0, 0, kFlecheSuivante.left() - 2, kBandeau),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 / %2").arg(page() + 1).arg(pages()));
        if (page() > 0)
            dessineFleche(p, kFlechePrecedente, false);
        if (page() + 1 < pages())
            dessineFleche(p, kFlecheSuivante, true);
    }
}

void ChoixEnfant::keyPressEvent(QKeyEvent *e)
{
    const int n = int(m_enfants.size());
    const int colonnes = grille(n).colonnes;
    switch (e->key()) {
    case Qt::Key_Left:
        selectionne(m_selection - 1, true);
        break;
    case Qt::Key_Right:
        selectionne(m_selection + 1, true);
        break;
    case Qt::Key_Up:
        selectionne(m_selection - colonnes, true);
        break;
    case Qt::Key_Down:
        // Stops at the last child, so that Down still moves when the row below is shorter: with 7
        // children, from index 5, 9 becomes 6.
        selectionne(std::min(m_selection + colonnes, n - 1), true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_selection >= 0 && m_selection < n)
            emit choisi(m_enfants[m_selection].id);
        break;
    case Qt::Key_Escape:
        if (m_retour)
            emit annule();
        break;
    default:
        // No key reaches the game while the chooser is up.
        break;
    }
    // An event left unaccepted would go up to the parent widget.
    e->accept();
}

// Selects only when the pointer enters another tile, so that small movements inside one do not
// undo a choice made with the keys.
void ChoixEnfant::mouseMoveEvent(QMouseEvent *e)
{
    const int sous = tuileSous(e->position().toPoint());
    if (sous != m_pointee) {
        m_pointee = sous;
        if (sous >= 0)
            selectionne(sous, true);
    }
}

// Coming back onto the same tile then counts as entering it again.
void ChoixEnfant::leaveEvent(QEvent *)
{
    m_pointee = -1;
}

// The page arrows act on the press; a tile is only remembered here and chosen on release.
void ChoixEnfant::mousePressEvent(QMouseEvent *e)
{
    if (const int sens = flecheSous(e->position().toPoint())) {
        m_appuyee = -1;
        changePage(sens);
        return;
    }
    m_appuyee = tuileSous(e->position().toPoint());
    if (m_appuyee >= 0)
        selectionne(m_appuyee, true);
}

// Chooses only when press and release fall on the same tile, so sliding off cancels.
void ChoixEnfant::mouseReleaseEvent(QMouseEvent *e)
{
    const int sous = tuileSous(e->position().toPoint());
    if (sous >= 0 && sous == m_appuyee)
        emit choisi(m_enfants[sous].id);
    m_appuyee = -1;
}

// ---

BoutonEnfant::BoutonEnfant(QWidget *fenetre) : QWidget(fenetre)
{
    // A click must not take the keyboard focus away from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kTitre);
    placeControle(this, "BoutonEnfant", kEndroit);
}

void BoutonEnfant::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void BoutonEnfant::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.scale(Zoom::de(this), Zoom::de(this));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect r(QPoint(0, 0), kEndroit.size());
    p.fillRect(r, m_appuye ? kJaune : Couleurs::kAqua);
    p.setPen(Couleurs::kBleu);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // A 64 x 64 picture is halved here, which leaves a 2 pixel border in the 36 pixel button.
    if (!m_image.isNull())
        p.drawImage(QRect(2, 2, 32, 32), m_image);
}

void BoutonEnfant::mousePressEvent(QMouseEvent *e)
{
    m_appuye = true;
    update();
    e->accept();
}

// Qt sends the release here even when the pointer has left the button; clique is then not emitted.
void BoutonEnfant::mouseReleaseEvent(QMouseEvent *e)
{
    const bool dessus = rect().contains(e->position().toPoint());
    m_appuye = false;
    update();
    if (dessus)
        emit clique();
}
