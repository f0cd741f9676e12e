#pragma once

#include <QImage>
#include <QWidget>

// The play area: shows the game's picture, which keeps what is drawn on it. Mouse presses on
// it do nothing; the game is played with the keyboard and the buttons.
class Tmonimage : public QWidget {
    Q_OBJECT

public:
    explicit Tmonimage(const QImage &image, QWidget *proprietaire = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    const QImage &m_image;
};
