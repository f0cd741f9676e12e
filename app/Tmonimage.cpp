#include "app/Tmonimage.h"

#include "controls/Fenetres.h"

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

void Tmonimage::repeint(const QRect &zone)
{
    update(Zoom::agrandi(zone, Zoom::de(this)));
}

void Tmonimage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int zoom = Zoom::de(this);
    // The picture's pixels under each rectangle to paint, each drawn as a zoom x zoom block.
    // One rectangle at a time: where the buttons cut the area into many, a single drawing
    // would go through the toolkit's general path, which shares it out to threads it starts
    // at the first paint.
    for (const QRect &r : e->region()) {
        const QRect source = QRect(QPoint(r.left() / zoom, r.top() / zoom),
                                   QPoint(r.right() / zoom, r.bottom() / zoom))
                                 .intersected(m_image.rect());
        p.setClipRect(r);
        p.drawImage(Zoom::agrandi(source, zoom), m_image, source);
    }
}

void Tmonimage::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    emit appuye();
}
