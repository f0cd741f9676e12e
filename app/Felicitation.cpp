#include "app/Felicitation.h"

#include "controls/Zoom.h"

#include <QPainter>

namespace {

const QColor kOr(255, 200, 0);
const QColor kOrange(230, 110, 0);

// A four-pointed sparkle centred on c, r game pixels from its centre to a point.
void etincelle(QPainter &p, QPointF c, double r)
{
    const QPointF points[] = {c + QPointF(0, -r),       c + QPointF(r / 4, -r / 4),
                              c + QPointF(r, 0),        c + QPointF(r / 4, r / 4),
                              c + QPointF(0, r),        c + QPointF(-r / 4, r / 4),
                              c + QPointF(-r, 0),       c + QPointF(-r / 4, -r / 4)};
    p.drawPolygon(points, int(std::size(points)));
}

} // namespace

Felicitation::Felicitation(QWidget *fenetre) : QWidget(fenetre)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_fin.setSingleShot(true);
    m_fin.setInterval(kDureeMs);
    connect(&m_fin, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void Felicitation::montre()
{
    raise();
    show();
    m_fin.start();
}

void Felicitation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double zoom = Zoom::de(this);
    p.scale(zoom, zoom);
    const QRectF cadre(0, 0, width() / zoom, height() / zoom);
    // A thick gold frame inside the play area's own blue one, and a sparkle at each corner.
    p.setPen(QPen(kOr, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(cadre.adjusted(3, 3, -3, -3));
    p.setPen(QPen(kOrange, 1));
    p.setBrush(kOr);
    for (const QPointF coin : {cadre.topLeft() + QPointF(12, 12), cadre.topRight() + QPointF(-12, 12),
                               cadre.bottomLeft() + QPointF(12, -12),
                               cadre.bottomRight() + QPointF(-12, -12)})
        etincelle(p, coin, 10);
}
