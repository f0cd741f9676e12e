#include "app/Tmonimage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Tmonimage::Tmonimage(const QImage &image, QWidget *proprietaire)
    : QWidget(proprietaire), m_image(image)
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
    p.drawImage(e->rect(), m_image, e->rect());
}

void Tmonimage::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    emit appuye();
}
