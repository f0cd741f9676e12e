#include "controls/Glimaud.h"

#include "controls/Zoom.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

TGlimaud::TGlimaud(QWidget *proprietaire) : QWidget(proprietaire)
{
    // Never a tab stop and never the focus: typed keys must reach the window.
    setFocusPolicy(Qt::NoFocus);
    // The pointer is followed with no button held too, as the look depends on where it is.
    setMouseTracking(true);
    // Where the picture does not cover the button, the parent window's colour shows.
    setAutoFillBackground(true);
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
    return QWidget::event(e);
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

QPoint TGlimaud::pointDuJeu(const QMouseEvent *e) const
{
    const QPoint p = e->position().toPoint();
    const int zoom = Zoom::de(this);
    return {p.x() / zoom, p.y() / zoom};
}

void TGlimaud::appuie(QMouseEvent *e)
{
    const QPoint p = pointDuJeu(e);
    emit OnMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    if (!m_pressed) {
        m_pressed = true;
        update();
    }
}

void TGlimaud::relache(QMouseEvent *e)
{
    const QPoint p = pointDuJeu(e);
    emit OnMouseUp(e->button(), e->modifiers(), p.x(), p.y());
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}

void TGlimaud::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_clicPossible = true;
    appuie(e);
}

void TGlimaud::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click is a double click, not the start of a click.
    if (e->button() == Qt::LeftButton) {
        m_clicPossible = false;
        emit OnDblClick();
    }
    appuie(e);
}

void TGlimaud::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = pointDuJeu(e);
    emit OnMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
    const bool dedans = contient(e->position().toPoint());
    if (dedans != m_pointerInside) {
        m_pointerInside = dedans;
        update();
    }
}

void TGlimaud::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && m_clicPossible) {
        m_clicPossible = false;
        if (contient(e->position().toPoint())) {
            // The click runs while the button still looks pressed; a handler may open a
            // modal dialog, or end the window that owns the button.
            QPointer<TGlimaud> vivant(this);
            emit OnClick();
            if (!vivant)
                return;
        }
    }
    relache(e);
}

TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui)
{
    auto *bouton = new TGlimaud(parent);
    const QImage haut = imageBouton(dessin, false);
    bouton->setBitmapUp(haut);
    bouton->setBitmapDown(appui == Appui::Enfonce ? imageBouton(dessin, true) : haut);
    return bouton;
}
