#pragma once

#include "carnet/Fiche.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

class QPainter;

// The days of a period drawn as a calendar strip (a square a day, coloured when the child
// played) over a bar chart of the words finished each day. A long period is drawn by weeks or
// by months, so that no bar is thinner than a few pixels. The same drawing serves the page and
// the printed report.
namespace Graphique {

inline const QColor kJoue(0x2e, 0x9e, 0x44);
inline const QColor kPasJoue(0xe4, 0xe4, 0xe4);
inline const QColor kBarre(0x2b, 0x6c, 0xb0);

// One column of the drawing: a day, a week or a month, from its first day.
struct Colonne {
    QDate debut;
    int motsFinis = 0;
    bool joue = false;
};
// The columns for at most maxi of them.
QList<Colonne> colonnes(const QList<JourCarnet> &jours, int maxi);

// Where each part stands in a rectangle.
struct Plan {
    QRect bande;    // the strip of squares
    QRect barres;   // the bars' area, whose bottom is the zero line
    QRect legende;  // the dates under it
    int pas = 0;    // the width given to a column
    int maxi = 0;   // the count the full height stands for
};
Plan plan(const QRect &zone, const QList<Colonne> &colonnes, int hauteurTexte);
// The bar of column i, empty for no word.
QRect barre(const Plan &p, const QList<Colonne> &colonnes, int i);
// The square of column i in the strip.
QRect carre(const Plan &p, int i);

// The columns and the plan the drawing uses in a rectangle, for text of that height.
struct Disposition {
    QList<Colonne> colonnes;
    Plan plan;
};
Disposition disposition(const QRect &zone, const QList<JourCarnet> &jours, int hauteurTexte);

void dessine(QPainter &peintre, const QRect &zone, const QList<JourCarnet> &jours);

} // namespace Graphique

class GraphiqueJours : public QWidget {
    Q_OBJECT

public:
    explicit GraphiqueJours(QWidget *parent = nullptr);
    void setJours(const QList<JourCarnet> &jours);
    QSize sizeHint() const override { return {520, 180}; }
    QSize minimumSizeHint() const override { return {240, 120}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QList<JourCarnet> m_jours;
};
