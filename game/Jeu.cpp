#include "game/Jeu.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/LecteurBmp.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace {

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

int longueur(const EtatJeu &e)
{
    return std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
}

} // namespace

// ---- Rules

Regles::Regles(EtatJeu &etat, const QList<QByteArray> &catalogue)
    : m_etat(etat), m_catalogue(catalogue), m_graine(graineHorloge)
{
    // What the draws test of each entry, worked out once: a new word may take 30000 draws.
    m_candidats.reserve(catalogue.size());
    for (const QByteArray &entree : catalogue) {
        const QByteArray nom = decoupeEntree(entree).Nom;
        m_candidats.append({nom, aUnAccent(nom)});
    }
}

const QList<QByteArray> &Regles::catalogueParDefaut()
{
    return catalogueEmbarque();
}

int Regles::codeInterne(uint8_t c, int style)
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

void Regles::prendsEntree()
{
    const EntreeCatalogue entree = decoupeEntree(
        m_etat.NumMot >= 0 && m_etat.NumMot < m_catalogue.size() ? m_catalogue[m_etat.NumMot]
                                                                 : QByteArray());
    m_etat.CodeImage = entree.CodeImage;
    m_etat.Nom = entree.Nom;
}

ResultatNom Regles::appliqueTouche(uint8_t cle)
{
    EtatJeu &e = m_etat;
    auto &trouvees = e.Trouvees;
    const auto avant = trouvees;
    const int l = longueur(e);
    ResultatNom r;

    if (e.TypeExercice == 1)
        std::fill(trouvees.begin() + 1, trouvees.end(), true);
    if (cle == kReponse) {
        for (int i = 1; i <= l; ++i) {
            if (!trouvees[i]) {
                trouvees[i] = true;
                ++e.NbAides;
                r.aide = true;
                break;
            }
        }
    }
    if (cle == kCache)
        std::fill(trouvees.begin() + 1, trouvees.end(), false);
    if (e.TypeExercice == 2 && l >= 2)
        trouvees[1] = true;

    int premiereCachee = 0;
    for (int i = 1; i <= l; ++i) {
        const auto c = uint8_t(e.Nom[i - 1]);
        if (estSeparateur(c))
            trouvees[i] = true;
        const bool cacheeAvant = !trouvees[i];
        // A key shows at most one hidden letter, the first it matches.
        const bool peutMontrer = !r.lettreMontree && premiereCachee == 0;
        if (peutMontrer && (cle == c || cle == codeInterne(c, e.Caracteres)))
            trouvees[i] = true;
        // From exercise 4 on, only the leftmost hidden letter can be shown.
        if (e.TypeExercice > 3 && cacheeAvant && premiereCachee == 0)
            premiereCachee = i;
        if (cacheeAvant && trouvees[i])
            r.lettreMontree = true;
    }

    if (e.TypeExercice > 4 && !r.lettreMontree && cle != kReponse && cle != kRedessine
        && cle != kCache) {
        ++e.NbErreurs;
        r.erreur = true;
    }
    r.complet = true;
    for (int i = 1; i <= l; ++i) {
        r.complet = r.complet && trouvees[i];
        r.nouvelles[i] = !avant[i] && trouvees[i];
    }
    return r;
}

MotTire Regles::tireMot()
{
    EtatJeu &e = m_etat;
    e.ResultatAffiche = false;
    m_generateur.seed(m_graine());
    // Entry 0 is never drawn.
    std::uniform_int_distribution<int> tirage(1, kTailleCatalogue - 1);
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
    return {e.NumMot, e.Nom, m_tirages};
}

uint8_t Regles::commandeDeDepart() const
{
    return m_etat.TypeExercice == 1 ? kReponse : kCache;
}

Bilan Regles::evalue()
{
    EtatJeu &e = m_etat;
    const int l = longueur(e);
    int separateurs = 0;
    for (int i = 1; i <= l; ++i) {
        if (!e.Trouvees[i])
            ++e.NbOublis;
        if (estSeparateur(uint8_t(e.Nom[i - 1])))
            ++separateurs;
    }
    Bilan b;
    b.parfait = e.NbAides + e.NbOublis + e.NbErreurs == 0;
    b.nombres = {e.NbAides, e.NbOublis, e.NbErreurs,
                 std::max(0, l - e.NbAides - e.NbOublis - separateurs)};

    if (b.parfait) {
        ++e.Serie;
        if (e.TypeExercice == 5) {
            b.milieu = Icone::Rosette;
        } else if (e.TypeExercice == 6) {
            // Also a series carried over from exercise 5 ends in the trophy.
            if (e.Serie >= 5) {
                b.milieu = Icone::Trophee;
                e.Serie = 0;
            } else {
                for (int h = 0; h < e.Serie; ++h)
                    b.cases[h] = Icone::Rosette;
            }
        }
    } else {
        e.Serie = 0;
        b.cases = {Icone::Aides, Icone::Oublis, Icone::Erreurs, Icone::Trouvees};
    }

    e.ResultatAffiche = true;
    e.NbAides = 0;
    e.NbOublis = 0;
    e.NbErreurs = 0;
    return b;
}

Suite Regles::suite() const
{
    if (m_etat.TypeExercice <= 4)
        return Suite::NouveauMot;
    return m_etat.ResultatAffiche ? Suite::EffaceEtNouveauMot : Suite::Bilan;
}

// ---- Operations

Jeu::Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint,
         const Graphismes &graphismes, const QList<QByteArray> &catalogue)
    : Regles(etat, catalogue), m_plan(canevas, graphismes),
      m_demandeRepaint(std::move(demandeRepaint))
{
}

void Jeu::signale(Evenement::Type type)
{
    if (m_observateur)
        m_observateur({type, m_etat.NumMot, m_etat.Nom});
}

void Jeu::MiseAJourImage()
{
    prendsEntree();
    const QString fichier = depuisCp1252(m_etat.CodeImage) + QStringLiteral(".bmp");
    const ImageLue lue = chargeBmp(trouveFichier(QStringLiteral("./images"), fichier));
    if (lue.erreur != ErreurImage::Aucune)
        throw ErreurJeu(messageErreur(lue.erreur, QStringLiteral("./images/") + fichier));
    m_plan.dessineImage(lue.image);
    m_plan.effaceLigne();
}

ResultatNom Jeu::MiseAJourNom(char touche)
{
    const ResultatNom r = appliqueTouche(uint8_t(touche));
    m_plan.dessineLigne(m_etat);
    m_demandeRepaint();
    if (r.devenuComplet())
        signale(Evenement::Type::MotComplet);
    return r;
}

void Jeu::poseNouveauMot()
{
    MiseAJourNom(char(commandeDeDepart()));
    signale(Evenement::Type::NouveauMot);
}

MotTire Jeu::NouveauMot()
{
    const MotTire mot = tireMot();
    try {
        MiseAJourImage();
    } catch (const ErreurJeu &) {
        // The new word is in play all the same, so that its assessment counts only what is
        // typed for it; the old word's letters must not stay under it.
        m_plan.effaceLigne();
        poseNouveauMot();
        throw;
    }
    poseNouveauMot();
    return mot;
}

void Jeu::Efface()
{
    m_plan.effaceResultat(m_etat.ZoneTexte);
    m_demandeRepaint();
}

Bilan Jeu::AfficheResult()
{
    const Bilan bilan = evalue();
    m_plan.dessineBilan(bilan, m_etat.ZoneTexte);
    m_demandeRepaint();
    return bilan;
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
    switch (suite()) {
    case Suite::NouveauMot:
        NouveauMot();
        break;
    case Suite::Bilan:
        AfficheResult();
        break;
    case Suite::EffaceEtNouveauMot:
        Efface();
        NouveauMot();
        break;
    }
}

void Jeu::Reponse()
{
    MiseAJourNom(char(kReponse));
}
