#include "game/Jeu.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/LecteurBmp.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <utility>

namespace {

// The cell of the minus sign in the digit font, after 0..9.
constexpr int kMoins = 10;

bool estSeparateur(uint8_t c)
{
    return c == ' ' || c == '\'' || c == '-';
}

// The 14 accented letters of the catalogue, in Windows-1252, with the internal code of each
// in the lowercase styles and the plain letter the capitals draw instead.
struct Accent {
    uint8_t code;
    uint8_t interne;
    char simple;
};
constexpr Accent kAccents[] = {
    {0xE2, 127, 'a'}, {0xE0, 128, 'a'}, {0xE9, 129, 'e'}, {0xEA, 130, 'e'}, {0xE8, 131, 'e'},
    {0xEB, 132, 'e'}, {0xEE, 133, 'i'}, {0xEF, 134, 'i'}, {0xF4, 135, 'o'}, {0xF6, 136, 'o'},
    {0xFB, 137, 'u'}, {0xF9, 138, 'u'}, {0xFC, 139, 'u'}, {0xE7, 140, 'c'},
};

bool aUnAccent(const QByteArray &nom)
{
    return std::any_of(nom.begin(), nom.end(), [](char c) {
        return std::any_of(std::begin(kAccents), std::end(kAccents),
                           [c](const Accent &a) { return a.code == uint8_t(c); });
    });
}

uint32_t graineHorloge()
{
    return uint32_t(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace

QFont Canevas::police() const
{
    QFont f(facePolice);
    int taille = std::max(1, hauteurPolice);
    f.setPixelSize(taille);
    while (taille > 1 && QFontMetrics(f).height() > hauteurPolice)
        f.setPixelSize(--taille);
    return f;
}

Jeu::Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint,
         const Graphismes &graphismes, const QList<QByteArray> &catalogue)
    : m_etat(etat), m_canevas(canevas), m_demandeRepaint(std::move(demandeRepaint)),
      m_graphismes(graphismes), m_catalogue(catalogue), m_graine(graineHorloge)
{
    // What the draws test of each entry, worked out once: a new word may take 30000 draws.
    m_candidats.reserve(catalogue.size());
    for (const QByteArray &entree : catalogue) {
        const QByteArray nom = decoupeEntree(entree).Nom;
        m_candidats.append({nom, aUnAccent(nom)});
    }
}

const QList<QByteArray> &Jeu::catalogueParDefaut()
{
    return catalogueEmbarque();
}

int Jeu::codeInterne(uint8_t c, int style)
{
    switch (c) {
    case ' ': return 124;
    case '\'': return 125;
    case '-': return 126;
    default: break;
    }
    for (const Accent &a : kAccents) {
        if (a.code == c)
            return style == 3 ? a.simple : a.interne;
    }
    return c;
}

void Jeu::MiseAJourImage()
{
    const EntreeCatalogue entree = decoupeEntree(
        m_etat.NumMot >= 0 && m_etat.NumMot < m_catalogue.size() ? m_catalogue[m_etat.NumMot]
                                                                 : QByteArray());
    m_etat.CodeImage = entree.CodeImage;
    m_etat.Nom = entree.Nom;

    const QString fichier = depuisCp1252(m_etat.CodeImage) + QStringLiteral(".bmp");
    const ImageLue lue = chargeBmp(trouveFichier(QStringLiteral("./images"), fichier));
    if (lue.erreur != ErreurImage::Aucune)
        throw ErreurJeu(messageErreur(lue.erreur, QStringLiteral("./images/") + fichier));

    {
        QPainter p(&m_canevas.image);
        p.drawImage(kImageX, kImageY, lue.image);
    }
    effaceLigne();
}

void Jeu::effaceLigne()
{
    QPainter p(&m_canevas.image);
    for (int i = 1; i <= 26; ++i)
        m_graphismes.Alphabet.Draw(p, 27, 12 * i - 2, kLigneY);
}

void Jeu::MiseAJourNom(char touche)
{
    const auto cle = uint8_t(touche);
    EtatJeu &e = m_etat;
    auto &trouvees = e.Trouvees;
    const int l = std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);

    if (e.TypeExercice == 1)
        std::fill(trouvees.begin() + 1, trouvees.end(), true);
    if (cle == kReponse) {
        for (int i = 1; i <= l; ++i) {
            if (!trouvees[i]) {
                trouvees[i] = true;
                ++e.NbAides;
                break;
            }
        }
    }
    if (cle == kCache)
        std::fill(trouvees.begin() + 1, trouvees.end(), false);
    if (e.TypeExercice == 2 && l >= 2)
        trouvees[1] = true;

    const ListeImages &glyphes = m_graphismes.glyphes(e.Caracteres);
    const bool traits = e.Traits || e.TypeExercice == 2;
    bool montreParLaCle = false;
    int premiereCachee = 0;
    QPainter p(&m_canevas.image);
    for (int i = 1; i <= l; ++i) {
        const auto c = uint8_t(e.Nom[i - 1]);
        const int x = xPosition(i, l);
        glyphes.Draw(p, traits ? 26 : 27, x, kLigneY);
        if (estSeparateur(c))
            trouvees[i] = true;
        const bool cacheeAvant = !trouvees[i];
        const bool peutMontrer = !montreParLaCle && premiereCachee == 0;
        if (peutMontrer && cle == c)
            trouvees[i] = true;
        const int interne = codeInterne(c, e.Caracteres);
        if (peutMontrer && cle == interne)
            trouvees[i] = true;
        if (trouvees[i])
            glyphes.Draw(p, interne - 97, x, kLigneY);
        // From exercise 4 on, only the leftmost hidden letter can be shown.
        if (e.TypeExercice > 3 && cacheeAvant && premiereCachee == 0)
            premiereCachee = i;
        if (cacheeAvant && trouvees[i])
            montreParLaCle = true;
    }
    p.end();

    if (e.TypeExercice > 4 && !montreParLaCle && cle != kReponse && cle != kRedessine
        && cle != kCache)
        ++e.NbErreurs;
    m_demandeRepaint();
}

void Jeu::NouveauMot()
{
    EtatJeu &e = m_etat;
    e.ResultatAffiche = false;
    m_generateur.seed(m_graine());
    std::uniform_int_distribution<int> tirage(1, 607);
    const bool sansAccents = !e.Accents || e.TypeExercice == 2;
    m_tirages = 0;
    bool acceptable = false;
    do {
        acceptable = true;
        ++m_tirages;
        e.NumMot = tirage(m_generateur);
        static const Candidat kAucun{};
        const Candidat &candidat =
            e.NumMot < m_candidats.size() ? m_candidats[e.NumMot] : kAucun;
        e.Nom = candidat.nom;
        const auto l = e.Nom.size();
        if (l < e.TailleMini || l > e.TailleMaxi)
            acceptable = false;
        if ((e.NumMot == kMinitel || e.NumMot == kTourEiffel)
            && (e.Caracteres == 1 || e.Caracteres == 2))
            acceptable = false;
        if (e.NumMot == e.NumMotPrecedent)
            acceptable = false;
        if (sansAccents && candidat.accentue)
            acceptable = false;
    } while (!acceptable && m_tirages < kTiragesMax);
    e.NumMotPrecedent = e.NumMot;
    // Each word is assessed on its own hints and errors.
    e.NbAides = 0;
    e.NbErreurs = 0;

    const char depart = char(e.TypeExercice == 1 ? kReponse : kCache);
    try {
        MiseAJourImage();
    } catch (const ErreurJeu &) {
        // The new word is in play all the same, so that its assessment counts only what is
        // typed for it; the old word's letters must not stay under it.
        effaceLigne();
        MiseAJourNom(depart);
        throw;
    }
    MiseAJourNom(depart);
}

void Jeu::Efface()
{
    m_etat.ZoneTexte = {30, 200, 300, 251};
    const TRect &z = m_etat.ZoneTexte;
    QPainter p(&m_canevas.image);
    p.fillRect(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top, m_canevas.pinceau);
    p.end();
    m_demandeRepaint();
}

void Jeu::dessineNombre(int valeur, int centre)
{
    const QByteArray texte = QByteArray::number(valeur);
    const ListeImages &chiffres = m_graphismes.Chiffres;
    const int avance = chiffres.cellule().width();
    const int x = centre - int(texte.size()) * avance / 2;
    const TRect &z = m_etat.ZoneTexte;
    const QRect clip(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top);

    QPainter p(&m_canevas.image);
    p.fillRect(clip, m_canevas.pinceau);
    p.setClipRect(clip);
    for (int i = 0; i < texte.size(); ++i)
        chiffres.Draw(p, texte[i] == '-' ? kMoins : texte[i] - '0', x + i * avance, 198);
}

void Jeu::AfficheResult()
{
    EtatJeu &e = m_etat;
    const int l = std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
    int separateurs = 0;
    for (int i = 1; i <= l; ++i) {
        if (!e.Trouvees[i])
            ++e.NbOublis;
        if (estSeparateur(uint8_t(e.Nom[i - 1])))
            ++separateurs;
    }
    const bool parfait = e.NbAides + e.NbOublis + e.NbErreurs == 0;
    const int trouvees = std::max(0, l - e.NbAides - e.NbOublis - separateurs);
    e.ZoneTexte = {30, 200, 300, 216};

    const ListeImages &icones = m_graphismes.Touches;
    if (parfait) {
        {
            QPainter p(&m_canevas.image);
            const TRect &z = e.ZoneTexte;
            p.fillRect(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top, m_canevas.pinceau);
        }
        ++e.Serie;
        QPainter p(&m_canevas.image);
        if (e.TypeExercice == 5) {
            icones.Draw(p, 4, 150, 219);
        } else if (e.TypeExercice == 6) {
            // Also a series carried over from exercise 5 ends in the trophy.
            if (e.Serie >= 5) {
                icones.Draw(p, 5, 150, 219);
                e.Serie = 0;
            } else {
                for (int h = 1; h <= e.Serie; ++h)
                    icones.Draw(p, 4, 58 * h + 5, 219);
            }
        }
    } else {
        e.Serie = 0;
        const int valeurs[4] = {e.NbAides, e.NbOublis, e.NbErreurs, trouvees};
        for (int i = 0; i < 4; ++i) {
            e.ZoneTexte.Left = 30 + 58 * i;
            dessineNombre(valeurs[i], 79 + 58 * i);
        }
        QPainter p(&m_canevas.image);
        for (int i = 0; i < 4; ++i)
            icones.Draw(p, i, 63 + 58 * i, 219);
    }

    e.ResultatAffiche = true;
    e.NbAides = 0;
    e.NbOublis = 0;
    e.NbErreurs = 0;
    m_demandeRepaint();
}

void Jeu::Play(char &touche)
{
    const auto c = uint8_t(touche);
    if (c == ' ')
        return;
    // Capitals count as their small letters, accented ones too: Caps Lock is often on.
    touche = char(minusculeCp1252(c));
    if (uint8_t(touche) == kEntree)
        Jeu_Suivant();
    else
        MiseAJourNom(touche);
}

void Jeu::Jeu_Suivant()
{
    if (m_etat.TypeExercice <= 4) {
        NouveauMot();
    } else if (!m_etat.ResultatAffiche) {
        AfficheResult();
    } else {
        Efface();
        NouveauMot();
    }
}

void Jeu::Reponse()
{
    MiseAJourNom(char(kReponse));
}
