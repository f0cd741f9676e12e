/*
 * Applies the game's rules to one shared EtatJeu: chooses the word, shows or hides its letters key
 * by key, then assesses the result. tireMot sets NumMot and Nom but neither CodeImage nor
 * Trouvees, so a new turn also needs prendsEntree for the picture code and appliqueTouche with
 * commandeDeDepart() to reset the letters. Later keys go through appliqueTouche, whose counters
 * evalue reads and clears, and suite picks the next step from the exercise and ResultatAffiche.
 * Catalogue entries and added words share one range of indices, the added ones past the
 * catalogue's end, and candidat() finds either kind.
 */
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

// Capped at 21 so that positions 1 to the result stay within the 22 places of Trouvees and of
// nouvelles, whatever the size of Nom.
int longueur(const EtatJeu &e)
{
    return std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
}

} // namespace

Regles::Regles(EtatJeu &etat, QList<QByteArray> catalogue)
    : m_etat(etat), m_catalogue(std::move(catalogue)), m_graine(graineHorloge)
{
}

const QList<Regles::Candidat> &Regles::candidats() const
{
    // What the draws test of each entry, worked out once, at the first draw rather than
    // before the window's first paint: a new word may take 30000 draws.
    if (m_candidats.isEmpty() && !m_catalogue.isEmpty()) {
        m_candidats.reserve(m_catalogue.size());
        for (const QByteArray &entree : m_catalogue) {
            const QByteArray nom = decoupeEntree(entree).Nom;
            m_candidats.append({nom, aUnAccent(nom)});
        }
    }
    return m_candidats;
}

const QList<QByteArray> &Regles::catalogueParDefaut()
{
    return catalogueEmbarque();
}

void Regles::setMotsAjoutes(QList<MotAjouteJeu> mots)
{
    // Drops an index that falls inside the catalogue, so that an index names either an entry or an
    // added word, never both.
    mots.removeIf([this](const MotAjouteJeu &m) {
        return m.index < m_catalogue.size() || m.index > kIndexMotMax || m.nom.isEmpty();
    });
    // motAjoute searches by halves and needs this order. The candidates are then filled from the
    // sorted list, so that a word's offset in m_ajoutes also finds its candidate.
    std::sort(mots.begin(), mots.end(),
              [](const MotAjouteJeu &a, const MotAjouteJeu &b) { return a.index < b.index; });
    m_ajoutes = std::move(mots);
    m_candidatsAjoutes.clear();
    for (const MotAjouteJeu &m : m_ajoutes)
        m_candidatsAjoutes.append({m.nom.left(EtatJeu::kTailleNomMax), aUnAccent(m.nom)});
}

void Regles::setListe(QList<int> liste)
{
    // Each word once: the draw counts the words it can choose from.
    std::sort(liste.begin(), liste.end());
    liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
    m_liste = std::move(liste);
}

const MotAjouteJeu *Regles::motAjoute(int32_t index) const
{
    const auto it = std::lower_bound(
        m_ajoutes.begin(), m_ajoutes.end(), index,
        [](const MotAjouteJeu &m, int32_t i) { return m.index < i; });
    return it != m_ajoutes.end() && it->index == index ? &*it : nullptr;
}

bool Regles::motExiste(int32_t index) const
{
    return (index >= 0 && index < m_catalogue.size()) || motAjoute(index);
}

const Regles::Candidat *Regles::candidat(int index) const
{
    // Calling candidats() fills m_candidats before the next line reads it directly.
    if (index >= 0 && index < candidats().size())
        return &m_candidats[index];
    if (const MotAjouteJeu *m = motAjoute(index))
        return &m_candidatsAjoutes[m - m_ajoutes.data()];
    return nullptr;
}

bool Regles::convient(int index, const Candidat &candidat, bool sansAccents) const
{
    const EtatJeu &e = m_etat;
    const auto l = candidat.nom.size();
    // Names hold one byte per character, so the byte count is the length; both limits are
    // included.
    if (l < e.TailleMini || l > e.TailleMaxi)
        return false;
    if ((index == kMinitel || index == kTourEiffel)
        && (e.Caracteres == Lettrage::Attachees || e.Caracteres == Lettrage::Imprimerie))
        return false;
    // An adult's own word was chosen for the child, accents and all (most first names carry
    // one): the accents' rule is the catalogue's.
    if (index >= m_catalogue.size())
        return true;
    return !(sansAccents && candidat.accentue);
}

bool Regles::sansAccents() const
{
    return !m_etat.Accents || m_etat.TypeExercice == Exercice::PremiersPas;
}

bool Regles::motJouable(int32_t index) const
{
    const Candidat *c = candidat(index);
    return c && convient(index, *c, sansAccents());
}

QList<int> Regles::jouables() const
{
    QList<int> r;
    // Entry 0 is left out as in the whole catalogue's draw, and motJouable drops an index that
    // names no word.
    for (const int i : m_liste)
        if (i >= 1 && motJouable(i))
            r.append(i);
    return r;
}

void Regles::prendsEntree()
{
    if (!motExiste(m_etat.NumMot) && m_etat.NumMot >= m_catalogue.size())
        m_etat.NumMot = EtatJeu::kMotDeDepart;
    // An added word has no picture code, so the previous word's code is cleared rather than left
    // beside the new name.
    if (const MotAjouteJeu *m = motAjoute(m_etat.NumMot)) {
        m_etat.CodeImage.clear();
        m_etat.Nom = m->nom.left(EtatJeu::kTailleNomMax);
        return;
    }
    const EntreeCatalogue entree = decoupeEntree(
        m_etat.NumMot >= 0 && m_etat.NumMot < m_catalogue.size() ? m_catalogue[m_etat.NumMot]
                                                                 : QByteArray());
    m_etat.CodeImage = entree.CodeImage;
    m_etat.Nom = entree.Nom;
}

bool Regles::montreeDesLeDebut(uint8_t c) const
{
    // In the first steps, which teach no accents, an own word's accented letters are given
    // as its hyphens are.
    return Lettrage::estSeparateur(c)
        || (m_etat.TypeExercice == Exercice::PremiersPas && Lettrage::estAccentuee(c)
            && motAjoute(m_etat.NumMot));
}

ResultatNom Regles::appliqueTouche(uint8_t cle)
{
    EtatJeu &e = m_etat;
    auto &trouvees = e.Trouvees;
    const auto avant = trouvees;
    const int l = longueur(e);
    ResultatNom r;
    // Worked out before the key changes anything, passing over characters that are shown anyway:
    // in "chat" with only the c shown, it is h.
    for (int i = 1; i <= l && r.attendue == 0; ++i) {
        if (!trouvees[i] && !montreeDesLeDebut(uint8_t(e.Nom[i - 1])))
            r.attendue = uint8_t(e.Nom[i - 1]);
    }

    // Comes before the commands: the kReponse that starts this exercise finds nothing hidden and
    // counts no hint, while kCache can still hide the name.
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
    // Comes after kCache so that the first letter is given back at once. A name of one letter
    // stays hidden, or nothing would be left to type.
    if (e.TypeExercice == Exercice::PremiersPas && l >= 2)
        trouvees[1] = true;

    // Stays 0 below exercise 4. From there on it is set after the position's own match test, so in
    // a hidden "papa" an a shows nothing: position 1 does not match and closes the later ones.
    int premiereCachee = 0;
    for (int i = 1; i <= l; ++i) {
        const auto c = uint8_t(e.Nom[i - 1]);
        if (montreeDesLeDebut(c))
            trouvees[i] = true;
        // Read after the given characters are shown, so that a hyphen does not pass for a letter
        // found by the key; nouvelles still reports it.
        const bool cacheeAvant = !trouvees[i];
        // A key shows at most one hidden letter, the first it matches.
        const bool peutMontrer = !r.lettreMontree && premiereCachee == 0;
        // A position already shown does not use up the key: below exercise 4, in a hidden "papa",
        // a first p shows position 1 and a second p position 3.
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
    // Two playable words are the least that leave one once the last word is removed, which keeps
    // the range 0 to size - 1 below valid.
    if (const QList<int> dansListe = jouables(); dansListe.size() >= 2) {
        // Within a child's list: one draw among its playable words but the last one.
        QList<int> autres = dansListe;
        autres.removeAll(e.NumMotPrecedent);
        std::uniform_int_distribution<qsizetype> dans(0, autres.size() - 1);
        e.NumMot = autres[dans(m_generateur)];
        e.Nom = candidat(e.NumMot)->nom;
        m_tirages = 1;
        e.NumMotPrecedent = e.NumMot;
        e.NbAides = 0;
        e.NbErreurs = 0;
        return {e.NumMot, e.Nom, m_tirages};
    }
    // Entry 0 is never drawn.
    std::uniform_int_distribution<int> tirage(1, kTailleCatalogue - 1);
    const bool sansAccents = this->sansAccents();
    m_tirages = 0;
    bool acceptable = false;
    // Stops at kTiragesMax even when nothing fits; the last word drawn is then kept, so the game
    // always goes on.
    do {
        acceptable = true;
        ++m_tirages;
        e.NumMot = tirage(m_generateur);
        // Stands in for an index past the end of a catalogue shorter than kTailleCatalogue; its
        // empty name fails any TailleMini of 1 or more.
        static const Candidat kAucun{};
        const Candidat &candidat =
            e.NumMot < candidats().size() ? m_candidats[e.NumMot] : kAucun;
        e.Nom = candidat.nom;
        if (!convient(e.NumMot, candidat, sansAccents))
            acceptable = false;
        if (e.NumMot == e.NumMotPrecedent)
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
    // "arc-en-ciel" has 11 characters, 2 of them hyphens: with 1 hint and 1 missed letter, 11 - 1
    // - 1 - 2 = 7 were found. Errors are not subtracted, since a wrong key takes no position.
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
                // Serie is 1 to 4 here and so fits the four slots: the third perfect word in a row
                // shows three rosettes.
                for (int h = 0; h < e.Serie; ++h)
                    b.cases[h] = Icone::Rosette;
            }
        }
    } else {
        e.Serie = 0;
        b.cases = {Icone::Aides, Icone::Oublis, Icone::Erreurs, Icone::Trouvees};
    }

    b.serie = e.Serie;
    // Makes suite() answer EffaceEtNouveauMot instead of Bilan until tireMot sets it back. The
    // counters are cleared only now that the assessment holds its copies.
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
