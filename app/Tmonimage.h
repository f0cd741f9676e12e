#pragma once

#include <QImage>
#include <QWidget>

// The play area: shows the game's picture, which keeps what is drawn on it. Mouse presses on
// it change nothing in the game; they are reported so that the word can be said again.
class Tmonimage : public QWidget {
    Q_OBJECT

public:
    explicit Tmonimage(const QImage &image, QWidget *proprietaire = nullptr);

    // Repaints the part of the picture under a rectangle of its own coordinates, at the zoom.
    void repeint(const QRect &zone);

signals:
    void appuye();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    const QImage &m_image;
};
