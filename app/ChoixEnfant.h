#pragma once

#include "journal/Enregistrements.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

// "Qui joue ?": one big tile per child, their picture with their first name under it, over
// the whole game, twelve a page, the pages reached by the band's arrows or the keyboard's.
// A click, or the arrows and Enter, chooses; the name is said when the tile
// is pointed at or reached with the arrows. Drawn in the game's pixels at the window's zoom.
class ChoixEnfant : public QWidget {
    Q_OBJECT

public:
    static constexpr int kParPage = 12;

    explicit ChoixEnfant(QWidget *fenetre);

    // A child's picture from its catalogue index (64 x 64; a null image leaves the tile empty).
    using Image = std::function<QImage(int image)>;
    // The children, where their pictures come from, and the child to show as chosen first.
    // Only the pictures of the page shown are read and kept: a folder may hold thousands of
    // children. Escape goes back to the game only when retour is true.
    void montre(const QList<journal::Enfant> &enfants, Image image, journal::IdEnfant selection,
                bool retour);
    // Says a first name; silent when not given.
    std::function<void(const QString &)> dire;

    int selection() const { return m_selection; }
    // Where each tile of a page stands, in the game's coordinates, for count children.
    static QList<QRect> places(int nombre, int page = 0);
    // How large each picture is drawn on tiles for that many children: 2 for one or two.
    static int agrandissement(int nombre);
    // The tile under a point of this widget, -1 when none (an index in the list).
    int tuileSous(QPoint point) const;

signals:
    void choisi(journal::IdEnfant enfant);
    void annule();

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void selectionne(int index, bool direNom);
    int page() const { return m_selection < 0 ? 0 : m_selection / kParPage; }
    int pages() const;
    // -1 or 1 on the arrow to the page before or after, 0 elsewhere.
    int flecheSous(QPoint point) const;
    void changePage(int sens);
    // Reads the pictures of the page shown, when it is not the page already read.
    void chargePage();

    QList<journal::Enfant> m_enfants;
    Image m_image;
    QList<QImage> m_images;  // those of m_pageLue's children
    int m_pageLue = -1;
    int m_selection = -1;
    int m_pointee = -1;
    int m_appuyee = -1;
    bool m_retour = false;
};

// The small button, over the play area's corner, that brings the chooser back: the picture of
// the child who plays. Only shown when two children or more are registered.
class BoutonEnfant : public QWidget {
    Q_OBJECT

public:
    static inline const QRect kEndroit{2, 2, 36, 36};

    explicit BoutonEnfant(QWidget *fenetre);
    void setImage(const QImage &image);

signals:
    void clique();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_image;
    bool m_appuye = false;
};
