#pragma once

#include <QTimer>
#include <QWidget>

// A praise seen as well as heard: the play area's frame turns gold and sparkles at its corners
// for a moment. Over the play area, it takes no click and no key, so the next one is never held.
class Felicitation : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDureeMs = 1200;

    explicit Felicitation(QWidget *fenetre);
    // Shows it from now for kDureeMs; again from the start when it is already shown.
    void montre();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer m_fin;
};
