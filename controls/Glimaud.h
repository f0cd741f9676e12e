#pragma once

#include "controls/ImagesBoutons.h"

#include <QEventPoint>
#include <QImage>
#include <QString>
#include <QWidget>

class QMouseEvent;
class QTouchEvent;

// The program's only kind of button: a caption-less control that shows its up picture, or its
// down picture while a mouse button is held on it with the pointer inside, and reports a click.
// Its press, click and release order is its own (any mouse button presses it, the click comes
// before the release step), which is why it is not a QAbstractButton.
// A finger works as the left button: a tap is a click, a finger slid off before it lifts is
// no click, and a second tap as quick as a double click is a double click. A finger shows no
// hint: hints are for the mouse. A tap's click runs when the event loop is back, just after
// the finger is up.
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

    // Letter keys: two quick presses are two clicks (the "ll" of "ballon"), not a click and a
    // double click. Off unless turned on.
    bool DeuxAppuisDeuxClics() const { return m_deuxAppuisDeuxClics; }
    void setDeuxAppuisDeuxClics(bool on) { m_deuxAppuisDeuxClics = on; }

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
    QPoint pointDuJeu(QPointF p) const;
    void appuie(Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPointF p);
    void bouge(Qt::MouseButtons boutons, Qt::KeyboardModifiers shift, QPointF p);
    // The release step; a left release inside that may still click clicks first. False when
    // the click ended the button.
    bool relache(Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPointF p);
    bool termine(bool clic, Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPointF p);
    // A finger: the first one down presses, the others are ignored.
    bool toucher(QTouchEvent *e);
    // The steps of a finger: taken away by the system, put on the button, lifted.
    void doigtRetire();
    void doigtPose(const QTouchEvent &e, const QEventPoint &point);
    void doigtLeve(const QTouchEvent &e, const QEventPoint &point);

    QImage m_bitmapUp;
    QImage m_bitmapDown;
    QString m_hint;
    bool m_showHint = false;
    bool m_pointerInside = false;
    bool m_pressed = false;
    bool m_deuxAppuisDeuxClics = false;
    // A left press that may still become a click when released inside.
    bool m_clicPossible = false;
    // The finger that presses, -1 when none; where and when the last tap began, so that a
    // second one can be told a double tap as the platform tells a double click.
    int m_doigt = -1;
    bool m_tapPrecedent = false;
    quint64 m_instantTap = 0;
    QPointF m_endroitTap;
};

// Whether a picture button shows its design pressed while held, or only illustrates the design
// and shows its up picture pressed or not.
enum class Appui { Enfonce, Immobile };
// A picture button of the design; place() gives it its name and place.
TGlimaud *creeGlimaud(QWidget *parent, Dessin dessin, Appui appui = Appui::Enfonce);

