/*
 * Paints the word's picture, the letter row and the result line straight onto the shared canvas,
 * each step with its own short-lived painter. Plain fills take the canvas's pinceau at the time of
 * the call, so a colour change shows only where something is filled again. The drawing steps
 * return the rectangle to refresh, and the result steps also leave in zone the last area they
 * cleared.
 */
#include "game/PlanJeu.h"

#include "game/Lettrage.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// The cell of the minus sign in the digit font, after 0..9.
constexpr int kMoins = 10;

QRect rectangle(const TRect &z)
{
    return QRect(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top);
}

} // namespace

// In the lowercase styles é has code 129 and so cell 32; in capitals it becomes 'e', cell 4. A
// space gives 27, the blank cell.
int PlanJeu::glyphe(uint8_t c, uint8_t style)
{
    return Lettrage::codeInterne(c, style) - kDecalage;
}

int PlanJeu::codeIcone(Icone icone)
{
    switch (icone) {
    case Icone::Aides: return 0;
    case Icone::Oublis: return 1;
    case Icone::Erreurs: return 2;
    case Icone::Trouvees: return 3;
    case Icone::Rosette: return 4;
    case Icone::Trophee: return 5;
    case Icone::Aucune: break;
    }
    return -1;
}

PlanJeu::PlanJeu(Canevas &canevas, Graphismes graphismes)
    : m_canevas(canevas), m_graphismes(std::move(graphismes))
{
}

QRect PlanJeu::dessineImage(const QImage &image)
{
    QPainter p(&m_canevas.image);
    p.drawImage(kImageX, kImageY, image);
    return QRect(QPoint(kImageX, kImageY), image.size());
}

QRect PlanJeu::videAire()
{
    QPainter p(&m_canevas.image);
    p.fillRect(m_canevas.image.rect(), m_canevas.pinceau);
    p.setPen(m_canevas.stylo);
    p.drawRect(0, 0, Canevas::kLargeur - 1, Canevas::kHauteur - 1);
    return m_canevas.image.rect();
}

QRect PlanJeu::effaceLigne()
{
    QPainter p(&m_canevas.image);
    // These are the cells xPosition gives a name of 26 characters, from x 10 to 310.
    for (int i = 1; i <= 26; ++i)
        m_graphismes.Alphabet.Draw(p, kBlanc, 12 * i - 2, kLigneY);
    return QRect(10, kLigneY, 26 * Graphismes::kGlyphe.width(), Graphismes::kGlyphe.height());
}

QRect PlanJeu::dessineLigne(const EtatJeu &e)
{
    const ListeImages &glyphes = m_graphismes.glyphes(e.Caracteres);
    const int l = std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
    const int fond = e.Traits || e.TypeExercice == 2 ? kTrait : kBlanc;
    QPainter p(&m_canevas.image);
    for (int i = 1; i <= l; ++i) {
        const int x = xPosition(i, l);
        glyphes.Draw(p, fond, x, kLigneY);
        // Trouvees is indexed from 1, Nom from 0.
        if (e.Trouvees[i])
            glyphes.Draw(p, glyphe(uint8_t(e.Nom[i - 1]), e.Caracteres), x, kLigneY);
    }
    if (l == 0)
        return {};
    return QRect(xPosition(1, l), kLigneY, l * Graphismes::kGlyphe.width(),
                 Graphismes::kGlyphe.height());
}

void PlanJeu::remplit(const TRect &zone)
{
    QPainter p(&m_canevas.image);
    p.fillRect(rectangle(zone), m_canevas.pinceau);
}

void PlanJeu::dessineNombre(int valeur, int centre, const TRect &zone)
{
    const QByteArray texte = QByteArray::number(valeur);
    const ListeImages &chiffres = m_graphismes.Chiffres;
    const int avance = chiffres.cellule().width();
    // With digits 6 pixels wide, "12" centred on 79 starts at 73.
    const int x = centre - int(texte.size()) * avance / 2;
    const QRect clip = rectangle(zone);

    QPainter p(&m_canevas.image);
    p.fillRect(clip, m_canevas.pinceau);
    // The digits start above the cell: their top rows never show.
    p.setClipRect(clip);
    for (int i = 0; i < texte.size(); ++i)
        chiffres.Draw(p, texte[i] == '-' ? kMoins : texte[i] - '0', x + i * avance, kNombreY);
}

QRect PlanJeu::dessineBilan(const Bilan &bilan, TRect &zone)
{
    zone = kZoneNombres;
    if (bilan.parfait) {
        remplit(zone);
    } else {
        // Each number clears from its own cell to the end of the line.
        for (int i = 0; i < 4; ++i) {
            // Left edges run 30, 88, 146, 204 while the right stays at 300, so the slots must go
            // left to right: in reverse, each clearing would wipe the numbers already drawn.
            zone.Left = kZoneNombres.Left + kPasCase * i;
            dessineNombre(bilan.nombres[i], kNombreX + kPasCase * i, zone);
        }
    }

    const ListeImages &icones = m_graphismes.Touches;
    // Opened only after the numbers are done, because their helpers open painters on the same
    // picture and Qt allows one at a time.
    QPainter p(&m_canevas.image);
    // Aucune gives -1, which paints nothing, so an icon already in that slot stays until
    // effaceResultat or videAire.
    for (int i = 0; i < 4; ++i)
        icones.Draw(p, codeIcone(bilan.cases[i]), kIconeX + kPasCase * i, kIconeY);
    icones.Draw(p, codeIcone(bilan.milieu), kMilieuX, kIconeY);
    // The numbers and every icon lie within the result area.
    return rectangle(kZoneResultat);
}

QRect PlanJeu::effaceResultat(TRect &zone)
{
    zone = kZoneResultat;
    remplit(zone);
    return rectangle(zone);
}
