#include "controls/Glimaud.h"

#include "controls/Zoom.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

TGlimaud::TGlimaud(QWidget *proprietaire) : QWidget(proprietaire)
{
    // Never a tab stop and never the focus: typed keys must reach the window.
    setFocusPolicy(Qt::NoFocus);
    // The pointer is followed with no button held too, as the look depends on where it is.
    setMouseTracking(true);
    // Where the picture does not cover the button, the parent window's colour shows.
    setAutoFillBackground(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void TGlimaud::setBitmapUp(const QImage &image)
{
    update();
    m_bitmapUp = image.copy();
}

void TGlimaud::setBitmapDown(const QImage &image)
{
    update();
    m_bitmapDown = image.copy();
}

bool TGlimaud::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *aide = static_cast<QHelpEvent *>(e);
        if (m_showHint && !m_hint.isEmpty())
            QToolTip::showText(aide->globalPos(), m_hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return toucher(static_cast<QTouchEvent *>(e));
    default:
        return QWidget::event(e);
    }
}

void TGlimaud::paintEvent(QPaintEvent *)
{
    const QImage &image = (m_pressed && m_pointerInside) ? m_bitmapDown : m_bitmapUp;
    if (image.isNull())
        return;
    QPainter p(this);
    // Pixel art: each pixel a block at the window's zoom, never smoothed, even when the screen
    // scales the window too.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), image.size() * Zoom::de(this)), image);
}

bool TGlimaud::contient(QPoint p) const
{
    return p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
}

QPoint TGlimaud::pointDuJeu(QPointF position) const
{
    const QPoint p = position.toPoint();
    const int zoom = Zoom::de(this);
    return {p.x() / zoom, p.y() / zoom};
}

void TGlimaud::appuie(Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPointF position)
{
    const QPoint p = pointDuJeu(position);
    emit OnMouseDown(bouton, shift, p.x(), p.y());
    if (!m_pressed) {
        m_pressed = true;
        update();
    }
}

void TGlimaud::bouge(Qt::MouseButtons boutons, Qt::KeyboardModifiers shift, QPointF position)
{
    const QPoint p = pointDuJeu(position);
    emit OnMouseMove(boutons, shift, p.x(), p.y());
    const bool dedans = contient(position.toPoint());
    if (dedans != m_pointerInside) {
        m_pointerInside = dedans;
        update();
    }
}

bool TGlimaud::relache(Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPointF position)
{
    const bool clic = bouton == Qt::LeftButton && m_clicPossible && contient(position.toPoint());
    if (bouton == Qt::LeftButton)
        m_clicPossible = false;
    return termine(clic, bouton, shift, position);
}

bool TGlimaud::termine(bool clic, Qt::MouseButton bouton, Qt::KeyboardModifiers shift,
                       QPointF position)
{
    if (clic) {
        // The click runs while the button still looks pressed; a handler may open a modal
        // dialog, or end the window that owns the button.
        QPointer<TGlimaud> vivant(this);
        emit OnClick();
        if (!vivant)
            return false;
    }
    const QPoint p = pointDuJeu(position);
    emit OnMouseUp(bouton, shift, p.x(), p.y());
    if (m_pressed) {
        m_pressed = false;
        update();
    }
    return true;
}

void TGlimaud::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_clicPossible = true;
    appuie(e->button(), e->modifiers(), e->position());
}

void TGlimaud::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (m_deuxAppuisDeuxClics) {
        mousePressEvent(e);
        return;
    }
    // The second press of a double click is a double click, not the start of a click.
    if (e->button() == Qt::LeftButton) {
        m_clicPossible = false;
        emit OnDblClick();
    }
    appuie(e->button(), e->modifiers(), e->position());
}

void TGlimaud::mouseMoveEvent(QMouseEvent *e)
{
    bouge(e->buttons(), e->modifiers(), e->position());
}

void TGlimaud::mouseReleaseEvent(QMouseEvent *e)
{
    relache(e->button(), e->modifiers(), e->position());
}

void TGlimaud::doigtRetire()
{
    if (m_doigt < 0)
        return;
    m_doigt = -1;
    m_clicPossible = false;
    m_tapPrecedent = false;
    m_pointerInside = false;
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}

void TGlimaud::doigtPose(const QTouchEvent &e, const QEventPoint &point)
{
    m_doigt = point.id();
    const QStyleHints *regles = QGuiApplication::styleHints();
    const QPointF ecart = point.globalPosition() - m_endroitTap;
    // As quick and as near as the platform's double click, and not itself the second tap of
    // one.
    const bool double_ = m_tapPrecedent
                         && e.timestamp() - m_instantTap
                                < quint64(std::max(regles->mouseDoubleClickInterval(), 0))
                         && std::abs(ecart.x()) <= regles->touchDoubleTapDistance()
                         && std::abs(ecart.y()) <= regles->touchDoubleTapDistance();
    m_tapPrecedent = !double_;
    m_instantTap = e.timestamp();
    m_endroitTap = point.globalPosition();
    const QPointF ici = point.position();
    m_pointerInside = contient(ici.toPoint());
    if (double_ && !m_deuxAppuisDeuxClics) {
        m_clicPossible = false;
        emit OnDblClick();
    } else {
        m_clicPossible = true;
    }
    appuie(Qt::LeftButton, e.modifiers(), ici);
}

void TGlimaud::doigtLeve(const QTouchEvent &e, const QEventPoint &point)
{
    m_doigt = -1;
    const QPointF ici = point.position();
    bouge(Qt::LeftButton, e.modifiers(), ici);
    const bool clic = m_clicPossible && contient(ici.toPoint());
    m_clicPossible = false;
    // The click and the release step run once the toolkit is done with this finger: until then
    // it holds the finger's number, which the platform may give the next finger, and a dialog
    // the click opens would not get that one's taps. The outcome is the release's.
    QTimer::singleShot(0, this, [this, clic, shift = e.modifiers(), ici] {
        if (!termine(clic, Qt::LeftButton, shift, ici))
            return;
        // No pointer is left over the button once the finger is up.
        if (m_pointerInside) {
            m_pointerInside = false;
            update();
        }
    });
}

bool TGlimaud::toucher(QTouchEvent *e)
{
    // Taken whole, so that the toolkit makes no mouse events of it: they would bring hints,
    // and would miss the double tap.
    e->accept();
    if (e->type() == QEvent::TouchCancel) {
        // The system took the finger away (a gesture, a window that opened): no click.
        doigtRetire();
        return true;
    }
    const QEventPoint *point = nullptr;
    for (const QEventPoint &p : e->points()) {
        if (m_doigt < 0 ? p.state() == QEventPoint::Pressed : p.id() == m_doigt) {
            point = &p;
            break;
        }
    }
    if (!point)
        return true;
    switch (point->state()) {
    case QEventPoint::Pressed:
        doigtPose(*e, *point);
        break;
    case QEventPoint::Updated:
        bouge(Qt::LeftButton, e->modifiers(), point->position());
        break;
    case QEventPoint::Released:
        doigtLeve(*e, *point);
        break;
    default:
        break;
    }
    return true;
}

TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui)
{
    auto *bouton = new TGlimaud(parent);
    const QImage haut = imageBouton(dessin, false);
    bouton->setBitmapUp(haut);
    bouton->setBitmapDown(appui == Appui::Enfonce ? imageBouton(dessin, true) : haut);
    return bouton;
}
