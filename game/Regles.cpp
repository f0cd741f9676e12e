#include "game/Regles.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Lettrage.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace {

bool aUnAccent(const QByteArray &nom)
{
    return std::any_of(nom.begin(), nom.end(),
                       [](char c) { return Lettrage::estAccentuee(uint8_t(c)); });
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

Regles::Regles(EtatJeu &etat, QList<QByteArray> catalogue)
    : m_etat(etat), m_catalogue(std::move(catalogue)), m_graine(graineHorloge)
{
    // What the draws test of each entry, worked out once: a new word may take 30000 draws.
    m_candidats.reserve(m_catalogue.size());
    for (const QByteArray &entree : m_catalogue) {
        const QByteArray nom = decoupeEntree(entree).Nom;
        m_candidats.append({nom, aUnAccent(nom)});
    }
}

const QList<QByteArray> &Regles::catalogueParDefaut()
{
    return catalogueEmbarque();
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
    for (int i = 1; i <= l && r.attendue == 0; ++i) {
        if (!trouvees[i] && !Lettrage::estSeparateur(uint8_t(e.Nom[i - 1])))
            r.attendue = uint8_t(e.Nom[i - 1]);
    }

    if (e.TypeExercice == Exercice::Decouverte)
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
    if (e.TypeExercice == Exercice::PremiersPas && l >= 2)
        trouvees[1] = true;

    int premiereCachee = 0;
    for (int i = 1; i <= l; ++i) {
        const auto c = uint8_t(e.Nom[i - 1]);
        if (Lettrage::estSeparateur(c))
            trouvees[i] = true;
        const bool cacheeAvant = !trouvees[i];
        // A key shows at most one hidden letter, the first it matches.
        const bool peutMontrer = !r.lettreMontree && premiereCachee == 0;
        if (peutMontrer && (cle == c || cle == Lettrage::codeInterne(c, e.Caracteres)))
            trouvees[i] = true;
        // From exercise 4 on, only the leftmost hidden letter can be shown.
        if (e.TypeExercice >= Exercice::Entrainement && cacheeAvant && premiereCachee == 0)
            premiereCachee = i;
        if (cacheeAvant && trouvees[i])
            r.lettreMontree = true;
    }

    if (e.TypeExercice >= Exercice::Evaluation && !r.lettreMontree && cle != kReponse
        && cle != kRedessine && cle != kCache) {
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
    const bool sansAccents = !e.Accents || e.TypeExercice == Exercice::PremiersPas;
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
            && (e.Caracteres == Lettrage::Attachees || e.Caracteres == Lettrage::Imprimerie))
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
    return m_etat.TypeExercice == Exercice::Decouverte ? kReponse : kCache;
}

Bilan Regles::evalue()
{
    EtatJeu &e = m_etat;
    const int l = longueur(e);
    int separateurs = 0;
    for (int i = 1; i <= l; ++i) {
        if (!e.Trouvees[i])
            ++e.NbOublis;
        if (Lettrage::estSeparateur(uint8_t(e.Nom[i - 1])))
            ++separateurs;
    }
    Bilan b;
    b.parfait = e.NbAides + e.NbOublis + e.NbErreurs == 0;
    b.nombres = {e.NbAides, e.NbOublis, e.NbErreurs,
                 std::max(0, l - e.NbAides - e.NbOublis - separateurs)};

    if (b.parfait) {
        ++e.Serie;
        if (e.TypeExercice == Exercice::Evaluation) {
            b.milieu = Icone::Rosette;
        } else if (e.TypeExercice == Exercice::Defi) {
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

    b.serie = e.Serie;
    e.ResultatAffiche = true;
    e.NbAides = 0;
    e.NbOublis = 0;
    e.NbErreurs = 0;
    return b;
}

Suite Regles::suite() const
{
    if (m_etat.TypeExercice < Exercice::Evaluation)
        return Suite::NouveauMot;
    return m_etat.ResultatAffiche ? Suite::EffaceEtNouveauMot : Suite::Bilan;
}
