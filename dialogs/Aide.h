#pragma once

#include "controls/Fenetres.h"

#include <QFrame>
#include <QList>
#include <QRect>
#include <QStringList>

class TGlimaud;

// A read-only text box of fixed lines, 13 pixels apart (at zoom 1), whose text keeps clear of
// the places where pictures stand. The lines are drawn as given; where a picture stands in a
// line's way, the words after it move right past it, and the box's font is narrowed until
// every line fits with its pictures in its gaps, whatever font the system gives.
class TMemoIllustre : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHauteurLigne = 13;

    explicit TMemoIllustre(QWidget *parent = nullptr);

    void setLignes(const QStringList &lignes);
    const QStringList &lignes() const { return m_lignes; }
    QString toPlainText() const { return m_lignes.join(QLatin1Char('\n')); }
    // Rectangles, in this box's coordinates, that the text leaves free.
    void setPlaces(const QList<QRect> &places);

    // A run of one line drawn from x: the characters lignes()[ligne].mid(debut, longueur).
    struct Morceau {
        int ligne;
        int debut;
        int longueur;
        qreal x;
    };
    const QList<Morceau> &morceaux() const;
    // Where a run's visible characters lie: from its first to its last one, over its line.
    QRectF rectangle(const Morceau &m) const;
    // The box's font as narrowed to fit.
    const QFont &policeTexte() const;
    // Top of the line of index n, counted from 0, and the lines' height, at the zoom.
    int hautLigne(int n) const;
    int hauteurLigne() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct MiseEnPage {
        QFont police;
        QList<Morceau> morceaux;
        // Every line fits the box and moves words only at its gaps.
        bool sansChevauchement = true;
    };
    MiseEnPage metEnPage(const QFont &police) const;
    void metEnPageSiBesoin() const;
    void invalide();

    QStringList m_lignes;
    QList<QRect> m_places;
    mutable bool m_pageAJour = false;
    mutable MiseEnPage m_page;
};

// The help dialog: the parameters, the exercise types, the buttons and the keys of the game,
// with the pictures of the main window's buttons set into the text.
class TOKBottomDlgAide : public DialogueJeu {
    Q_OBJECT

public:
    static constexpr int kLargeurClient = 449;
    static constexpr int kHauteurClient = 430;

    explicit TOKBottomDlgAide(QWidget *proprietaire = nullptr);

    TMemoIllustre *MemoAide = nullptr;
    TGlimaud *GlimaudQuitter = nullptr;
    TGlimaud *GlimaudLogo = nullptr;
    TGlimaud *GlimaudOK = nullptr;
    TGlimaud *GlimaudAnnul = nullptr;
    TGlimaud *GlimaudQuitter2 = nullptr;
    TGlimaud *GlimaudOutils = nullptr;

    void QuitteAide();
};
