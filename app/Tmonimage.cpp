#include "app/Tmonimage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Tmonimage::Tmonimage(const QImage &picture, QWidget *owner) : QWidget(owner), m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
    // Everything is drawn from the picture, so the toolkit need not clear or repaint it whole.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

void Tmonimage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(e->rect(), m_picture, e->rect());
}

void Tmonimage::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}
