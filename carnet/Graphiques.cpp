/*
 * Groups a period's days into columns, works out where they stand in a rectangle, and paints them
 * as a strip of squares over bars. The geometry is computed apart from the painting: disposition
 * picks the columns and then the plan, and barre and carre derive each shape from that plan. The
 * widget only keeps the days and hands its painter to dessine.
 */
#include "carnet/Graphiques.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

enum class Pas { Jour, Semaine, Mois };

QDate debutDe(QDate jour, Pas pas)
{
    switch (pas) {
    case Pas::Jour: return jour;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) goes back two days, to
    // its Monday.
    case Pas::Semaine: return jour.addDays(1 - jour.dayOfWeek());
    case Pas::Mois: return QDate(jour.year(), jour.month(), 1);
    }
    return jour;
}

// A scale that reads well: 1, 2, 5, 10, 20, 50 ... at or above the largest count.
int echelle(int plusGrand)
{
    // Tries 1, 2 and 5 times each power of ten: 7 gives 10, and 12 fails at 10 and gives 20.
    int unite = 1;
    while (true) {
        for (int m : {1, 2, 5}) {
            if (plusGrand <= m * unite)
                return m * unite;
        }
        unite *= 10;
    }
}

} // namespace

QList<Graphique::Colonne> Graphique::colonnes(const QList<JourCarnet> &jours, int maxi)
{
    const qsizetype n = jours.size();
    // With maxi 60, up to 60 days are drawn by day, up to 420 by week, and more by month.
    const Pas pas = n <= maxi ? Pas::Jour : n <= maxi * 7 ? Pas::Semaine : Pas::Mois;
    QList<Colonne> resultat;
    for (const JourCarnet &j : jours) {
        const QDate debut = debutDe(j.jour, pas);
        // Only the last column is compared, so jours must be in date order. A period that begins
        // midweek gets a first column dated from the Monday before it.
        if (resultat.isEmpty() || resultat.last().debut != debut)
            resultat.append({debut, 0, false});
        resultat.last().motsFinis += j.motsFinis;
        resultat.last().joue = resultat.last().joue || j.motsFinis > 0 || j.minutes > 0;
    }
    return resultat;
}

Graphique::Plan Graphique::plan(const QRect &zone, const QList<Colonne> &colonnes,
                                int hauteurTexte)
{
    Plan p;
    // At least one column, so that an empty period does not divide by zero below.
    const int n = std::max<int>(1, int(colonnes.size()));
    const int gauche = hauteurTexte * 3;
    p.pas = std::max(1, (zone.width() - gauche) / n);
    // A square a column, as wide as the column less a gap, at most one and a half lines high.
    const int cote = std::clamp(p.pas - std::max(1, p.pas / 8), 1, hauteurTexte * 3 / 2);
    p.bande = QRect(zone.left() + gauche, zone.top(), p.pas * n, cote);
    p.legende = QRect(zone.left(), zone.bottom() - hauteurTexte + 1, zone.width(), hauteurTexte);
    // Half a line of gap and a full line more keep the scale's top label, centred on the bars' top
    // edge, clear of the squares.
    const int haut = p.bande.bottom() + 1 + hauteurTexte / 2 + hauteurTexte;
    p.barres = QRect(p.bande.left(), haut, p.bande.width(), p.legende.top() - 2 - haut);
    int plusGrand = 0;
    for (const Colonne &c : colonnes)
        plusGrand = std::max(plusGrand, c.motsFinis);
    p.maxi = echelle(std::max(plusGrand, 1));
    return p;
}

QRect Graphique::barre(const Plan &p, const QList<Colonne> &colonnes, int i)
{
    const int mots = colonnes.value(i).motsFinis;
    // Rounded to the nearest pixel: 1 word on a scale of 20 over 90 pixels is (90 + 10) / 20 = 5.
    // The product is taken in 64 bits so that it cannot overflow.
    const int hauteur = int((qint64(mots) * p.barres.height() + p.maxi / 2) / p.maxi);
    if (hauteur <= 0)
        return {};
    const int largeur = std::max(1, p.pas * 3 / 4);
    return QRect(p.barres.left() + i * p.pas + (p.pas - largeur) / 2,
                 p.barres.bottom() + 1 - hauteur, largeur, hauteur);
}

QRect Graphique::carre(const Plan &p, int i)
{
    return QRect(p.bande.left() + i * p.pas, p.bande.top(), p.bande.height(), p.bande.height());
}

Graphique::Disposition Graphique::disposition(const QRect &zone, const QList<JourCarnet> &jours,
                                              int hauteurTexte)
{
    Disposition d;
    // No column narrower than six pixels.
    d.colonnes = colonnes(jours, std::max(1, (zone.width() - 3 * hauteurTexte) / 6));
    // The plan needs the columns' number and largest count, so they come first. A width of 600
    // with text 16 high allows (600 - 48) / 6 = 92 columns.
    d.plan = plan(zone, d.colonnes, hauteurTexte);
    return d;
}

void Graphique::dessine(QPainter &peintre, const QRect &zone, const QList<JourCarnet> &jours)
{
    const int h = QFontMetrics(peintre.font()).height();
    const auto [cols, p] = disposition(zone, jours, h);
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < cols.size(); ++i) {
        peintre.fillRect(carre(p, i), cols[i].joue ? kJoue : kPasJoue);
        const QRect b = barre(p, cols, i);
        if (!b.isEmpty())
            peintre.fillRect(b, kBarre);
    }
    // The zero line and the scale.
    peintre.setPen(peintre.pen().color());
    peintre.drawLine(p.barres.left(), p.barres.bottom() + 1, p.barres.right(),
                     p.barres.bottom() + 1);
    const QRect gauche(zone.left(), p.barres.top() - h / 2, 3 * h - 4, h);
    peintre.drawText(gauche, Qt::AlignRight | Qt::AlignVCenter, QString::number(p.maxi));
    peintre.drawText(QRect(zone.left(), p.barres.bottom() + 1 - h / 2, 3 * h - 4, h),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    if (!cols.isEmpty()) {
        const QLocale fr(QLocale::French, QLocale::France);
        const QString format = QStringLiteral("d MMM yyyy");
        // The dates are those of the first and last days themselves, not of the columns, which may
        // start earlier in the week or month.
        peintre.drawText(p.legende.adjusted(3 * h, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fr.toString(jours.first().jour, format));
        peintre.drawText(p.legende, Qt::AlignRight | Qt::AlignVCenter,
                         fr.toString(jours.last().jour, format));
    }
    peintre.restore();
}

GraphiqueJours::GraphiqueJours(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Jours joués et mots finis par jour"));
}

void GraphiqueJours::setJours(const QList<JourCarnet> &jours)
{
    m_jours = jours;
    update();
}

void GraphiqueJours::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    Graphique::dessine(p, rect().adjusted(4, 4, -4, -4), m_jours);
}
