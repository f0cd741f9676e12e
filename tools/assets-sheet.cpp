// Writes a contact sheet of the game's pixel art to a PNG, to look at it all at once: every
// glyph of the three sets at 1:1 and 4x, the result icons, the digits, the fourteen button
// pictures, and test words drawn at the game's pitch of 12.

#include "assets/XpmEmbarques.h"
#include "controls/ImagesBoutons.h"
#include "game/Cp1252.h"
#include "game/Jeu.h"
#include "game/ListeImages.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kMarge = 10;
constexpr int kLargeur = 1180;

// The sheet fills from top to bottom: m_y is the top of the next free row, and each title or row
// moves it down. fin() comes last, since it ends the painter.
class Feuille {
public:
    Feuille() : m_image(kLargeur, 4000, QImage::Format_RGB32)
    {
        m_image.fill(QColor(0, 255, 255));
        m_p.begin(&m_image);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        m_p.setFont(f);
    }

    // A title takes 28 pixels of height: the first has its baseline at 8 + 13 = 21, and the row
    // under it starts at 28.
    void titre(const QString &texte)
    {
        m_y += 8;
        m_p.setPen(Qt::black);
        m_p.drawText(kMarge, m_y + 13, texte);
        m_y += 20;
    }

    // One row of images at a whole scale, wrapping at the sheet's width.
    void rangee(const QList<QImage> &images, int echelle, int ecart)
    {
        int x = kMarge;
        int haut = 0;
        for (const QImage &im : images) {
            const QSize t = im.size() * echelle;
            // An image that would pass 1170 goes to a new line, below the tallest of the current
            // one. With images 48 wide and a gap of 4, 22 fit: the last starts at 10 + 21 * 52 =
            // 1102, and one more would end at 1202.
            if (x + t.width() > kLargeur - kMarge) {
                x = kMarge;
                m_y += haut + ecart;
                haut = 0;
            }
            // The painter has no smoothing hint, so each source pixel becomes a solid square at
            // the larger scales.
            m_p.drawImage(QRect(QPoint(x, m_y), t), im);
            x += t.width() + ecart;
            haut = std::max(haut, t.height());
        }
        m_y += haut + ecart;
    }

    QImage fin()
    {
        // Painting must end before the image is copied; the copy keeps only the height used, plus
        // a margin.
        m_p.end();
        return m_image.copy(0, 0, kLargeur, m_y + kMarge);
    }

private:
    QImage m_image;
    // Declared after m_image so that it is destroyed first: a painter must not outlive the image
    // it paints on.
    QPainter m_p;
    int m_y = 0;
};

QList<QImage> cellules(const ListeImages &l)
{
    QList<QImage> r;
    for (int i = 0; i < l.count(); ++i)
        r << l.image(i);
    return r;
}

// A name drawn as the game draws it: its glyphs side by side at a pitch of 12.
QImage mot(const ListeImages &glyphes, int style, const char *utf8)
{
    // The width counts one byte per letter: "fenêtre" is 8 bytes in UTF-8 but 7 in Windows-1252,
    // hence 84 pixels.
    const QByteArray nom = versCp1252(QString::fromUtf8(utf8));
    QImage im(12 * int(nom.size()), 29, QImage::Format_RGB32);
    QPainter p(&im);
    // The cast keeps accented letters positive where char is signed; internal code 97 is image 0
    // of the set.
    for (int i = 0; i < nom.size(); ++i)
        glyphes.Draw(p, Jeu::codeInterne(uint8_t(nom[i]), style) - 97, 12 * i, 0);
    return im;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets-sheet.png");
    const Graphismes &g = Graphismes::embarques();
    Feuille f;

    const struct {
        const ListeImages *liste;
        const char *nom;
    } jeux[] = {{&g.Alphabet, "Alphabet (joined)"}, {&g.AlphaMin, "AlphaMin (print)"},
                {&g.AlphaMaj, "AlphaMaj (capitals)"}};
    for (const auto &j : jeux) {
        f.titre(QString::fromLatin1(j.nom));
        f.rangee(cellules(*j.liste), 1, 2);
        f.rangee(cellules(*j.liste), 4, 4);
    }

    f.titre(QStringLiteral("Words at pitch 12"));
    const char *mots[] = {"canard", "abeille", "point d'interrogation", "fenêtre", "chou-fleur"};
    for (int style = 1; style <= 3; ++style) {
        QList<QImage> ligne;
        for (const char *m : mots)
            ligne << mot(g.glyphes(style), style, m);
        f.rangee(ligne, 1, 12);
        f.rangee(ligne.mid(0, 2), 4, 12);
        // "point d'interrogation" is 21 * 12 * 4 = 1008 wide here, so the two words after it wrap
        // to the next line.
        f.rangee(ligne.mid(2), 4, 12);
    }

    f.titre(QStringLiteral("Touches"));
    f.rangee(cellules(g.Touches), 1, 4);
    f.rangee(cellules(g.Touches), 4, 8);

    f.titre(QStringLiteral("Digits of the result line"));
    f.rangee(cellules(g.Chiffres), 4, 4);

    f.titre(QStringLiteral("Buttons, up and down"));
    QList<QImage> boutons;
    for (Dessin d : {Dessin::Logo, Dessin::Aide, Dessin::Quitter, Dessin::Outils, Dessin::Plumerac,
                     Dessin::Ok, Dessin::Annul})
        boutons << imageBouton(d, false) << imageBouton(d, true);
    f.rangee(boutons, 1, 6);
    f.rangee(boutons, 3, 8);

    f.titre(QStringLiteral("Application icon"));
    const QImage icone = imageEmbarquee("icon/vistalou.xpm");
    f.rangee({icone}, 1, 4);
    f.rangee({icone}, 4, 4);

    // The format follows the suffix of the file name, so a name without a known one fails here
    // too.
    if (!f.fin().save(sortie)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sortie));
        return 1;
    }
    std::printf("%s\n", qPrintable(sortie));
    return 0;
}
