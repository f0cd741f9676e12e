/*
 * Lays out the children's figures on a paged device, or in an A4 PDF. The overloads that take a
 * path go through ecritPdf, which prepares the writer; all of them end in ecrit, which opens the
 * painter, then draws the optional first page and each child in turn. Page keeps the running
 * height m_y: text and pictures take their place through bande, which moves down and turns the
 * page when needed. The painter's font is shared, and each line of text changes it, so code that
 * measures or draws by itself sets the font first.
 */
#include "carnet/Rapport.h"

#include "carnet/Graphiques.h"
#include "carnet/TexteFiche.h"

#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

// So many items a paragraph: a list of years stays in paragraphs shorter than a page.
constexpr int kParParagraphe = 30;

// Lays out lines down the pages, wrapping each to the width and going on to a new page where
// one would not fit.
class Page {
public:
    // The device's size is read once, here: page size and resolution must be set before a Page is
    // made.
    Page(QPainter &p, QPagedPaintDevice &appareil, const QFont &police)
        : m_p(p), m_appareil(appareil), m_zone(0, 0, appareil.width(), appareil.height()),
          m_police(police), m_y(0)
    {
    }

    void titre(const QString &texte, int taille) { ligne(texte, police(taille, true)); }
    void texte(const QString &texte) { ligne(texte, police(10, false)); }
    // A list in paragraphs of kParParagraphe items.
    void liste(const QStringList &elements, const QString &separateur)
    {
        // 70 items make paragraphs of 30, 30 and 10, as mid stops at the end of the list; an empty
        // list writes nothing. A paragraph is drawn whole in one band, so it cannot run on to the
        // next page.
        for (qsizetype i = 0; i < elements.size(); i += kParParagraphe)
            texte(elements.mid(i, kParParagraphe).join(separateur));
    }
    // A point is 1/72 inch: at 150 dots per inch, 8 points move down 8 * 150 / 72 = 16 pixels. The
    // page is not turned here; the next bande sees to it.
    void espace(int points) { m_y += points * m_appareil.logicalDpiY() / 72; }
    // Reserves a band of the given height, on a new page when this one has no room for it.
    QRect bande(int hauteur)
    {
        // The second test keeps a band taller than the page from leaving a blank page before it:
        // at the top already, it is placed there.
        if (m_y + hauteur > m_zone.bottom() && m_y > m_zone.top())
            nouvelle();
        const QRect r(m_zone.left(), m_y, m_zone.width(), hauteur);
        m_y += hauteur;
        return r;
    }
    void nouvelle()
    {
        m_appareil.newPage();
        m_y = m_zone.top();
    }
    QFont police(int taille, bool gras) const
    {
        // Copied from the base font, so that its style strategy (no shaping) carries over to each
        // size and weight.
        QFont f = m_police;
        f.setPointSize(taille);
        f.setBold(gras);
        return f;
    }
    int hauteurPage() const { return m_zone.height(); }
    int largeur() const { return m_zone.width(); }

private:
    void ligne(const QString &texte, const QFont &f)
    {
        // Set before measuring, as boundingRect uses the painter's current font. The rectangle is
        // made very tall so that only the width limits the text.
        m_p.setFont(f);
        const QRect hors(m_zone.left(), 0, m_zone.width(), 1000000);
        const int hauteur = m_p.boundingRect(hors, Qt::TextWordWrap, texte).height();
        // bande is evaluated before drawText runs, so a page turn comes before the text is drawn.
        m_p.drawText(bande(hauteur), Qt::TextWordWrap, texte);
    }

    QPainter &m_p;
    QPagedPaintDevice &m_appareil;
    QRect m_zone;
    QFont m_police;
    int m_y;
};

QString periode(const FicheCarnet &f)
{
    // The locale is named, so that the months are in French whatever the computer's language.
    const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Du %1 au %2")
        .arg(fr.toString(f.debut, QStringLiteral("d MMMM yyyy")),
             fr.toString(f.fin, QStringLiteral("d MMMM yyyy")));
}

void dessineDifficiles(QPainter &p, Page &page, const FicheCarnet &f,
                       const std::function<QImage(int numMot)> &image, int cote)
{
    page.titre(QStringLiteral("Les mots souvent manqués"), 12);
    if (f.difficiles.isEmpty())
        page.texte(texteSansDifficile());
    // The title left the painter in bold 12 points; the rows below are measured and drawn without
    // going through texte.
    p.setFont(page.police(10, false));
    for (const MotDifficile &m : f.difficiles) {
        // The line beside its picture, as tall as the picture or as its text.
        const QString ligne = ligneDifficile(m);
        // The text's width once the picture and a gap of a quarter of its side are taken off: the
        // drawing below must shift by the same amount, or the measured height would be wrong.
        const int largeur = page.largeur() - cote - cote / 4;
        const int hauteur = p.boundingRect(QRect(0, 0, largeur, 1000000), Qt::TextWordWrap, ligne)
                                .height();
        // A sixteenth of the picture's side is added to part the rows: 6 pixels for a side of 100.
        const QRect r = page.bande(std::max(cote, hauteur) + cote / 16);
        const QImage im = image ? image(m.numMot) : QImage();
        if (!im.isNull())
            p.drawImage(QRect(r.topLeft(), QSize(cote, cote)), im);
        // The text keeps its column even when the word has no picture.
        p.drawText(r.adjusted(cote + cote / 4, 0, 0, 0), Qt::AlignVCenter | Qt::TextWordWrap,
                   ligne);
    }
    page.espace(6);
}

void dessineFiche(QPainter &p, Page &page, const FicheCarnet &f,
                  const std::function<QImage(int numMot)> &image, int cote)
{
    page.titre(QStringLiteral("Carnet de %1").arg(f.prenom), 18);
    page.texte(periode(f));
    page.espace(8);
    // The figures come as one string with line breaks; each line becomes a paragraph that may go
    // to a new page by itself.
    for (const QString &l : texteChiffres(f).split(u'\n'))
        page.texte(l);
    page.espace(8);
    p.setFont(page.police(8, false));
    Graphique::dessine(p, page.bande(page.hauteurPage() / 5), f.jours);
    page.espace(10);
    // With nothing played, the figures' sentence has already said so, and "no word missed" would
    // mislead.
    if (!f.vide())
        dessineDifficiles(p, page, f, image, cote);
    if (!f.confusions.isEmpty()) {
        page.titre(QStringLiteral("Les lettres confondues"), 12);
        QStringList paires;
        for (const Confusion &c : f.confusions)
            paires << ligneConfusion(c);
        page.liste(paires, QStringLiteral(" ; "));
        page.espace(6);
    }
    page.titre(QStringLiteral("Les mots maîtrisés"), 12);
    if (f.maitrises.isEmpty())
        page.texte(texteMaitrises(f));
    // Writes nothing when the list is empty, the sentence above standing in for it.
    page.liste(f.maitrises, QStringLiteral(", "));
    page.espace(6);
    page.titre(QStringLiteral("Conseils"), 12);
    for (const QString &a : lignesConseils(f))
        page.texte(a);
}

} // namespace

namespace {

bool ecrit(QPagedPaintDevice &appareil, const PageRapport *premiere,
           const QList<FicheCarnet> &fiches, const std::function<QImage(int numMot)> &image)
{
    QPainter p;
    // Page reads the painter's font and the device's size, so nothing is laid out unless the
    // painter has started.
    if (!p.begin(&appareil))
        return false;
    // Without shaping, Latin text is set letter by letter: no "fi" or "ff" glyph, which a PDF
    // reader would give back as one character.
    QFont police = p.font();
    police.setStyleStrategy(QFont::PreferNoShaping);
    Page page(p, appareil, police);
    // The picture's side, 64 pixels at 96 dots per inch, keeps its printed size at other
    // resolutions: at 150 it is 64 * 150 / 96 = 100.
    const int cote = 64 * appareil.logicalDpiX() / 96;
    if (premiere) {
        page.titre(premiere->titre, 18);
        page.espace(8);
        for (const QString &l : premiere->paragraphes) {
            page.texte(l);
            page.espace(4);
        }
    }
    for (int i = 0; i < fiches.size(); ++i) {
        // The device starts on a page of its own: a new one is asked for only when something came
        // before this child.
        if (i > 0 || premiere)
            page.nouvelle();
        dessineFiche(p, page, fiches[i], image, cote);
    }
    return p.end();
}

bool ecritPdf(const QString &chemin, const QString &titre, const PageRapport *premiere,
              const QList<FicheCarnet> &fiches, const std::function<QImage(int numMot)> &image)
{
    {
        // QPdfWriter says nothing of a file it could not open.
        QFile essai(chemin);
        // Opening for writing empties a file already there, so its old content is lost even if the
        // drawing then fails. The block closes the file before the writer opens it.
        if (!essai.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter pdf(chemin);
    // Size and resolution come before ecrit, whose Page and picture side are computed from them.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(150);
    pdf.setTitle(titre);
    pdf.setCreator(QStringLiteral("Vistalou ?"));
    return ecrit(pdf, premiere, fiches, image);
}

} // namespace

bool ecritRapport(QPagedPaintDevice &appareil, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image)
{
    return ecrit(appareil, nullptr, fiches, image);
}

bool ecritRapport(const QString &chemin, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image)
{
    // One child gives the document their name; several, or none, give it the general title, so
    // fiches[0] is read only when it exists.
    return ecritPdf(chemin,
                    fiches.size() == 1 ? QStringLiteral("Carnet de %1").arg(fiches[0].prenom)
                                       : QStringLiteral("Carnet des parents"),
                    nullptr, fiches, image);
}

bool ecritRapport(const QString &chemin, const PageRapport &premiere,
                  const QList<FicheCarnet> &fiches, const std::function<QImage(int numMot)> &image)
{
    return ecritPdf(chemin, premiere.titre, &premiere, fiches, image);
}
