#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QWidget>

// The framing of a photo to the square an own word shows: the photo fitted to the widget, a
// square frame over it, moved by dragging it and resized by dragging its corner handle or with
// the wheel. With the keyboard: the arrows move it (with Shift, by one pixel of the photo),
// + and - resize it, Home gives the largest centred square again. The frame is kept in the
// photo's pixels, always square and inside the photo.
class CadrageImage : public QWidget {
    Q_OBJECT

public:
    explicit CadrageImage(QWidget *parent = nullptr);

    // A new photo, framed by its largest centred square.
    void setPhoto(const QImage &photo);
    const QImage &photo() const { return m_photo; }

    QRect cadre() const { return m_cadre; }
    // Clamped into the photo as the framing is.
    void setCadre(QRect cadre);

    // Where the photo and the frame are drawn, in the widget's coordinates.
    QRectF zonePhoto() const;
    QRectF cadreAffiche() const;
    // The corner handle that resizes the frame.
    QRectF poignee() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cadreChange(QRect cadre);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Geste { Aucun, Deplace, Agrandit };

    double echelle() const;
    QPointF versPhoto(QPointF p) const;
    QRect carreCentre() const;
    // The step of the keys and of one notch of the wheel, in the photo's pixels.
    int pas() const;
    // Resized around its centre to cote, then clamped.
    void redimensionne(int cote);

    QImage m_photo;
    QPixmap m_reduite;  // the photo at the size it is drawn, made again on a resize
    QRect m_cadre;

    Geste m_geste = Geste::Aucun;
    QPointF m_depart;  // where the press was, in the photo's pixels
    QRect m_cadreDepart;
    int m_crans = 0;  // the wheel's eighths of a degree not yet used
};
