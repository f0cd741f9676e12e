/*
 * Shows a photo under a square frame that the mouse, the wheel and the keys move and resize. The
 * frame is held in the photo's pixels: zonePhoto and echelle place it in the widget for painting
 * and for finding what is under the pointer, and versPhoto brings the pointer back. Gestures and
 * keys all end in setCadre, which fits the frame to the photo and emits cadreChange only if it
 * really changed. While the frame is empty, presses, wheel turns and keys are passed on to
 * QWidget.
 */
#include "carnet/CadrageImage.h"

#include "game/ImportImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Room around the photo, so that the handle of a frame at its corner stays whole.
constexpr double kMarge = 8;
// In the widget's pixels, like the margin. Half of it, 6, sticks out of the frame's corner, which
// the margin of 8 has to hold.
constexpr double kCotePoignee = 12;
// The handle is easier to catch than it looks.
constexpr double kPriseEnPlus = 4;
// The smallest frame the mouse and the keys make, in the photo's pixels.
constexpr int kCoteMin = 8;

int plusPetitCote(QSize s)
{
    return std::min(s.width(), s.height());
}

} // namespace

CadrageImage::CadrageImage(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over the frame and its handle.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Cadre de l'image"));
    setToolTip(QStringLiteral("Déplacez le cadre en le faisant glisser, agrandissez-le par son coin "
                              "ou avec la molette.\nAu clavier : les flèches le déplacent (avec Maj, "
                              "d'un pixel), + et - changent sa taille, Début le remet au centre."));
}

void CadrageImage::setPhoto(const QImage &photo)
{
    m_photo = photo;
    // A drag under way refers to the former photo's frame, so it ends here.
    m_geste = Geste::Aucun;
    setFocusPolicy(m_photo.isNull() ? Qt::NoFocus : Qt::StrongFocus);
    // Called only to rebuild m_reduite for the new photo; the event is not read, so null will do.
    resizeEvent(nullptr);
    // Emptied first, so that setCadre sees a change and emits even when the new photo leads to the
    // same frame as the old one.
    m_cadre = QRect();
    setCadre(carreCentre());
    update();
}

QRect CadrageImage::carreCentre() const
{
    // The largest square, centred: a photo of 4000 x 3000 gives 3000 pixels a side at (500, 0).
    const int cote = plusPetitCote(m_photo.size());
    return QRect((m_photo.width() - cote) / 2, (m_photo.height() - cote) / 2, cote, cote);
}

void CadrageImage::setCadre(QRect cadre)
{
    // Compared after the fitting, so pushing a frame against an edge it already touches emits
    // nothing.
    const QRect r = cadreDansPhoto(m_photo.size(), cadre);
    if (r == m_cadre)
        return;
    m_cadre = r;
    update();
    emit cadreChange(m_cadre);
}

QRectF CadrageImage::zonePhoto() const
{
    if (m_photo.isNull())
        return {};
    const QRectF place = QRectF(rect()).adjusted(kMarge, kMarge, -kMarge, -kMarge);
    // The tighter side sets the scale. At 360 x 260 the margins leave 344 x 244, and a 4000 x 3000
    // photo is shown at about 325 x 244. A widget smaller than its margins gives 0 and not a
    // negative scale.
    const double s = std::max(0.0, std::min(place.width() / m_photo.width(),
                                            place.height() / m_photo.height()));
    const QSizeF taille(m_photo.width() * s, m_photo.height() * s);
    return QRectF(place.center() - QPointF(taille.width() / 2, taille.height() / 2), taille);
}

double CadrageImage::echelle() const
{
    return m_photo.isNull() ? 1.0 : zonePhoto().width() / m_photo.width();
}

QPointF CadrageImage::versPhoto(QPointF p) const
{
    // The scale is 0 when there is no room for the photo, and must not divide.
    const double s = echelle();
    return s > 0 ? (p - zonePhoto().topLeft()) / s : QPointF();
}

QRectF CadrageImage::cadreAffiche() const
{
    if (m_cadre.isEmpty())
        return {};
    // Built from corner and size, because QRect's right and bottom fall one pixel short of the
    // true edge.
    const double s = echelle();
    return QRectF(zonePhoto().topLeft() + QPointF(m_cadre.topLeft()) * s,
                  QSizeF(m_cadre.size()) * s);
}

QRectF CadrageImage::poignee() const
{
    if (m_cadre.isEmpty())
        return {};
    const QPointF coin = cadreAffiche().bottomRight();
    return QRectF(coin - QPointF(kCotePoignee / 2, kCotePoignee / 2),
                  QSizeF(kCotePoignee, kCotePoignee));
}

int CadrageImage::pas() const
{
    // A step is 1/32 of the short side, 93 pixels for 3000, and at least 1 for small pictures.
    return std::max(1, plusPetitCote(m_photo.size()) / 32);
}

void CadrageImage::redimensionne(int cote)
{
    if (m_cadre.isEmpty())
        return;
    // In a photo under 8 pixels the lower bound drops to its short side, since std::clamp needs a
    // lower bound no greater than the upper one.
    cote = std::clamp(cote, std::min(kCoteMin, plusPetitCote(m_photo.size())),
                      plusPetitCote(m_photo.size()));
    // QRectF keeps the half pixel that QRect's centre would drop at each change of size.
    const QPointF centre = QRectF(m_cadre).center();
    setCadre(QRect(int(std::lround(centre.x() - cote / 2.0)),
                   int(std::lround(centre.y() - cote / 2.0)), cote, cote));
}

QSize CadrageImage::sizeHint() const
{
    return {360, 260};
}

QSize CadrageImage::minimumSizeHint() const
{
    return {200, 150};
}

void CadrageImage::resizeEvent(QResizeEvent *)
{
    // Scaled once for the size shown, not at every paint.
    if (m_photo.isNull()) {
        m_reduite = QPixmap();
        return;
    }
    // The pixmap is made in the screen's real pixels and then told its ratio, so it stays sharp on
    // a dense screen. It is at least 1 x 1 even when the zone is empty.
    const double dpr = devicePixelRatioF();
    const QSize taille = (zonePhoto().size() * dpr).toSize().expandedTo(QSize(1, 1));
    const bool agrandie = taille.width() > m_photo.width();
    // A small picture (an own word's 64 x 64) shows its pixels, a photo is smoothed.
    m_reduite = QPixmap::fromImage(m_photo.scaled(
        taille, Qt::IgnoreAspectRatio, agrandie ? Qt::FastTransformation : Qt::SmoothTransformation));
    m_reduite.setDevicePixelRatio(dpr);
}

void CadrageImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    if (m_photo.isNull()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Pas encore d'image : choisissez-en une."));
        return;
    }
    const QRectF zone = zonePhoto();
    // The source rectangle counts the pixmap's own pixels, not the widget's.
    p.drawPixmap(zone, m_reduite, QRectF(QPointF(), m_reduite.size()));

    // What is left out is dimmed.
    const QRectF cadre = cadreAffiche();
    QPainterPath dehors;
    // With this rule the frame, covered by both rectangles, is left out of the fill, and only its
    // surroundings darken.
    dehors.setFillRule(Qt::OddEvenFill);
    dehors.addRect(zone);
    dehors.addRect(cadre);
    p.fillPath(dehors, QColor(0, 0, 0, 120));

    p.setRenderHint(QPainter::Antialiasing);
    // White on a dark line, seen on any photo.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 160), 3));
    p.drawRect(cadre);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(cadre);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(poignee());

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CadrageImage::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || m_cadre.isEmpty()) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPointF ou = e->position();
    const double prise = kPriseEnPlus;
    // The handle is tested first because it overlaps the frame's corner, where a press would
    // otherwise move the frame.
    if (poignee().adjusted(-prise, -prise, prise, prise).contains(ou)) {
        m_geste = Geste::Agrandit;
    } else {
        // A press beside the frame brings it there, to drag on from.
        if (!cadreAffiche().contains(ou)) {
            const QPointF p = versPhoto(ou);
            setCadre(m_cadre.translated(int(std::lround(p.x() - QRectF(m_cadre).center().x())),
                                        int(std::lround(p.y() - QRectF(m_cadre).center().y()))));
        }
        m_geste = Geste::Deplace;
    }
    // Recorded after the possible jump, so the drag starts from the frame as it now stands.
    m_depart = versPhoto(ou);
    m_cadreDepart = m_cadre;
    e->accept();
}

void CadrageImage::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF ou = e->position();
    // Also ends a gesture whose release never reached this widget: a move without the left button
    // cancels it.
    if (m_geste == Geste::Aucun || !(e->buttons() & Qt::LeftButton)) {
        m_geste = Geste::Aucun;
        if (m_cadre.isEmpty())
            unsetCursor();
        else if (poignee().adjusted(-kPriseEnPlus, -kPriseEnPlus, kPriseEnPlus, kPriseEnPlus)
                     .contains(ou))
            setCursor(Qt::SizeFDiagCursor);
        else if (cadreAffiche().contains(ou))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    const QPointF p = versPhoto(ou);
    if (m_geste == Geste::Deplace) {
        // From the frame at the press, so that rounding never adds up.
        const QPointF d = p - m_depart;
        setCadre(m_cadreDepart.translated(int(std::lround(d.x())), int(std::lround(d.y()))));
    } else {
        // The corner opposite the handle stays where it is.
        const QPoint haut = m_cadreDepart.topLeft();
        // The room from the fixed corner to the nearer edge: in a 400 x 300 photo, a corner at
        // (100, 50) leaves min(300, 250) = 250.
        const int place = std::min(m_photo.width() - haut.x(), m_photo.height() - haut.y());
        // The larger of the two distances leads, so dragging along one axis alone is enough to
        // enlarge.
        const int voulu = int(std::lround(std::max(p.x() - haut.x(), p.y() - haut.y())));
        const int cote = std::clamp(voulu, std::min(kCoteMin, place), place);
        setCadre(QRect(haut, QSize(cote, cote)));
    }
    e->accept();
}

void CadrageImage::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_geste = Geste::Aucun;
    QWidget::mouseReleaseEvent(e);
}

void CadrageImage::wheelEvent(QWheelEvent *e)
{
    if (m_cadre.isEmpty()) {
        QWidget::wheelEvent(e);
        return;
    }
    // A notch is 120; a touchpad gives less at a time.
    m_crans += e->angleDelta().y();
    // Whole notches act and the rest waits: three moves of 50 give one notch and keep 30. Division
    // rounds toward zero, so turning the other way works alike.
    const int crans = m_crans / 120;
    m_crans %= 120;
    if (crans != 0)
        redimensionne(m_cadre.width() + crans * pas());
    e->accept();
}

void CadrageImage::keyPressEvent(QKeyEvent *e)
{
    if (m_cadre.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Shift changes only the moves; the size keys use pas() in any case, as + itself may need
    // Shift.
    const int d = e->modifiers() & Qt::ShiftModifier ? 1 : pas();
    switch (e->key()) {
    case Qt::Key_Left: setCadre(m_cadre.translated(-d, 0)); break;
    case Qt::Key_Right: setCadre(m_cadre.translated(d, 0)); break;
    case Qt::Key_Up: setCadre(m_cadre.translated(0, -d)); break;
    case Qt::Key_Down: setCadre(m_cadre.translated(0, d)); break;
    case Qt::Key_Plus:
    // On many keyboards + shares its key with =, which is accepted so that Shift is not needed.
    case Qt::Key_Equal: redimensionne(m_cadre.width() + pas()); break;
    case Qt::Key_Minus: redimensionne(m_cadre.width() - pas()); break;
    case Qt::Key_Home: setCadre(carreCentre()); break;
    // Leaves before accept, so that keys not used here can still reach the parent.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}
