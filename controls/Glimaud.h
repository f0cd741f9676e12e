#pragma once

#include "controls/ImagesBoutons.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QMouseEvent;

// The program's only kind of button: a caption-less control that shows its up picture, or its
// down picture while a mouse button is held on it with the pointer inside, and reports a click.
// Its press, click and release order is its own (any mouse button presses it, the click comes
// before the release step), which is why it is not a QAbstractButton.
class TGlimaud : public QWidget {
    Q_OBJECT

public:
    explicit TGlimaud(QWidget *proprietaire = nullptr);

    const QImage &BitmapUp() const { return m_bitmapUp; }
    const QImage &BitmapDown() const { return m_bitmapDown; }
    // Each keeps its own copy: later changes to the picture passed in do not reach the button.
    void setBitmapUp(const QImage &image);
    void setBitmapDown(const QImage &image);

    bool PointerInside() const { return m_pointerInside; }
    bool Pressed() const { return m_pressed; }

    const QString &Hint() const { return m_hint; }
    void setHint(const QString &hint) { m_hint = hint; }
    // Hints are off until the window turns them on.
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool on) { m_showHint = on; }

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool contient(QPoint p) const;
    // Where the pointer is, in the game's coordinates: the mouse signals report those.
    QPoint pointDuJeu(const QMouseEvent *e) const;
    void appuie(QMouseEvent *e);
    void relache(QMouseEvent *e);

    QImage m_bitmapUp;
    QImage m_bitmapDown;
    QString m_hint;
    bool m_showHint = false;
    bool m_pointerInside = false;
    bool m_pressed = false;
    // A left press that may still become a click when released inside.
    bool m_clicPossible = false;
};

// Whether a picture button shows its design pressed while held, or only illustrates the design
// and shows its up picture pressed or not.
enum class Appui { Enfonce, Immobile };
// A picture button of the design; place() gives it its name and place.
TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui = Appui::Enfonce);

