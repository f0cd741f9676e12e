/*
 * Writes one PDF page for each child's record. ecritRapport opens the file, sets up the writer and
 * painter, and calls dessinePage once per record. dessinePage goes through the sections from top
 * to bottom and leaves out those with nothing to show. The small Page class holds the vertical
 * position they share: each text, space or band moves it down, so the order of the calls is the
 * order on the page.
 */
#include "carnet/Rapport.h"

#include "carnet/Conseils.h"
#include "carnet/Graphiques.h"

#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Lays out lines down the page, wrapping each to the width.
class Page {
public:
    Page(QPainter &p, const QRect &zone) : m_p(p), m_zone(zone), m_y(zone.top()) {}

    void titre(const QString &texte, int taille)
    {
        QFont f = m_p.font();
        f.setPointSize(taille);
        f.setBold(true);
        ligne(texte, f);
    }
    void texte(const QString &texte)
    {
        QFont f = m_p.font();
        f.setPointSize(10);
        f.setBold(false);
        ligne(texte, f);
    }
    // Turns points, 72 to the inch, into device units: at the report's 150 dots per inch, 8 points
    // give 8 * 150 / 72 = 16 units, rounded down.
    void espace(int points) { m_y += points * m_p.device()->logicalDpiY() / 72; }
    // Reserves a band of the given height and gives its rectangle.
    QRect bande(int hauteur)
    {
        const QRect r(m_zone.left(), m_y, m_zone.width(), hauteur);
        m_y += hauteur;
        return r;
    }
    int y() const { return m_y; }
    int largeur() const { return m_zone.width(); }

private:
    void ligne(const QString &texte, const QFont &f)
    {
        m_p.setFont(f);
        // The very tall rectangle makes the width the only limit, so the result is the height the
        // wrapped text really needs. The text is then drawn in that same rectangle.
        const QRect r = m_p.boundingRect(QRect(m_zone.left(), m_y, m_zone.width(), 100000),
                                         Qt::TextWordWrap, texte);
        m_p.drawText(r, Qt::TextWordWrap, texte);
        // QRect::bottom() is the last row inside the rectangle, so the next free one is just below
        // it.
        m_y = r.bottom() + 1;
    }

    QPainter &m_p;
    QRect m_zone;
    int m_y;
};

QString periode(const FicheCarnet &f)
{
    // The locale is fixed so that month names come out in French whatever the language of the
    // computer.
    const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Du %1 au %2")
        .arg(fr.toString(f.debut, QStringLiteral("d MMMM yyyy")),
             fr.toString(f.fin, QStringLiteral("d MMMM yyyy")));
}

} // namespace

namespace {

void dessinePage(QPainter &p, QPdfWriter &pdf, const FicheCarnet &f,
                 const std::function<QImage(int numMot)> &image)
{
    const QRect zone = QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height()));
    Page page(p, zone);
    page.titre(QStringLiteral("Carnet de %1").arg(f.prenom), 18);
    page.texte(periode(f));
    page.espace(8);
    // A record with no words ends here, with the name, the period and this sentence.
    if (f.vide()) {
        page.texte(QStringLiteral("Pas encore de mot joué sur cette période."));
        return;
    }
    page.texte(QStringLiteral("Jours joués : %1. Mots finis : %2. Temps de jeu : %3 min.")
                   .arg(f.joursJoues())
                   .arg(f.motsFinis())
                   .arg(f.minutes()));
    page.texte(QStringLiteral("Exercice : %1. Lettres : %2. Meilleure série au défi : %3.")
                   .arg(nomExercice(f.exercice), nomLettrage(f.lettrage))
                   .arg(f.meilleureSerie));
    page.espace(8);
    {
        QFont petite = p.font();
        petite.setPointSize(8);
        p.setFont(petite);
        // The chart gets a fifth of the page height. The small font set on the painter stays in
        // force afterwards, but titre and texte set their own size and weight.
        Graphique::dessine(p, page.bande(zone.height() / 5), f.jours);
    }
    page.espace(10);
    if (!f.difficiles.isEmpty()) {
        page.titre(QStringLiteral("Les mots difficiles"), 12);
        // A picture of 64 pixels at 96 per inch keeps its printed size at the PDF's resolution: 64
        // * 150 / 96 = 100 units.
        const int cote = 64 * pdf.resolution() / 96;
        for (const MotDifficile &m : f.difficiles.mid(0, 6)) {
            const QRect r = page.bande(cote + 4);
            // image may be an empty function or return a null picture. The word is then drawn
            // without one, at the same indent, so that the names stay aligned.
            const QImage im = image ? image(m.numMot) : QImage();
            if (!im.isNull())
                p.drawImage(QRect(r.topLeft(), QSize(cote, cote)), im);
            // The title just above left the painter in bold 12 point, and this text is drawn
            // without going through Page, so the font is set back here.
            QFont f10 = p.font();
            f10.setPointSize(10);
            f10.setBold(false);
            p.setFont(f10);
            const QString ligne = m.tapes.isEmpty()
                                      ? QStringLiteral("%1 (%2 fois)").arg(m.nom).arg(m.fois)
                                      : QStringLiteral("%1 : %2 (%3 fois)")
                                            .arg(m.nom, m.tapes.join(QStringLiteral(", ")))
                                            .arg(m.fois);
            // The text starts a quarter of a picture's width to the right of the picture, 125
            // units from the left edge at this resolution, and is centred on its height.
            p.drawText(r.adjusted(cote + cote / 4, 0, 0, 0), Qt::AlignVCenter | Qt::TextWordWrap,
                       ligne);
        }
        page.espace(6);
    }
    if (!f.confusions.isEmpty()) {
        page.titre(QStringLiteral("Les lettres confondues"), 12);
        QStringList paires;
        for (const Confusion &c : f.confusions.mid(0, 8))
            paires << QStringLiteral("%1 tapé pour %2 : %3 fois").arg(c.tapee).arg(c.attendue).arg(c.fois);
        page.texte(paires.join(QStringLiteral(" ; ")));
        page.espace(6);
    }
    if (!f.maitrises.isEmpty()) {
        page.titre(QStringLiteral("Les mots maîtrisés"), 12);
        page.texte(f.maitrises.mid(0, 40).join(QStringLiteral(", ")));
        page.espace(6);
    }
    // The advice is worked out before the title is drawn, so that no title stands over an empty
    // section.
    const QStringList avis = conseils(f);
    if (!avis.isEmpty()) {
        page.titre(QStringLiteral("Conseils"), 12);
        for (const QString &a : avis)
            page.texte(a);
    }
}

} // namespace

bool ecritRapport(const QString &chemin, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image)
{
    {
        // QPdfWriter says nothing of a file it could not open.
        QFile essai(chemin);
        // Opening for writing creates the file or empties an existing one. The block closes it
        // again before QPdfWriter opens the same path.
        if (!essai.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter pdf(chemin);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Set before the painter begins, since the page's size in units and the sizes computed in
    // dessinePage depend on it.
    pdf.setResolution(150);
    pdf.setTitle(fiches.size() == 1 ? QStringLiteral("Carnet de %1").arg(fiches[0].prenom)
                                    : QStringLiteral("Carnet des parents"));
    pdf.setCreator(QStringLiteral("Vistalou ?"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // Kept so that each page starts from the same font, not from the one the previous child's last
    // section left on the painter.
    const QFont police = p.font();
    for (int i = 0; i < fiches.size(); ++i) {
        // The writer already has its first page once painting begins, so a new one is asked for
        // from the second child on.
        if (i > 0)
            pdf.newPage();
        p.setFont(police);
        dessinePage(p, pdf, fiches[i], image);
    }
    // The result of end() is passed on, so a failure to finish the painting is reported as false
    // too.
    return p.end();
}
