// The class at a glance: each pupil's figures, the words and letters the class misses most,
// and a sentence drawn from them.

#include "journal/Classe.h"

#include "journal/ClasseInterne.h"
#include "journal/Questions.h"

#include <QHash>

#include <algorithm>

using namespace journal;
using namespace classe::interne;

namespace classe {

namespace {

// The words and pairs of letters the page shows, and the pupils it names for each.
constexpr int kMotsRates = 10;
// Both limits cut lists that are already sorted, so what drops out is the least frequent. The
// pupils named under a word or a pair are not cut.
constexpr int kLettres = 10;

// A tie goes to the smaller pupil id, so equal figures come out in the same order each time the
// page is drawn.
void trieConcernes(QList<Concerne> &eleves)
{
    std::sort(eleves.begin(), eleves.end(), [](const Concerne &a, const Concerne &b) {
        return a.fois != b.fois ? a.fois > b.fois : a.eleve < b.eleve;
    });
}

// Goes through UCS-4, so a code point above U+FFFF becomes a surrogate pair instead of being cut
// to 16 bits.
QString lettre(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString eleves(int n)
{
    return n == 1 ? QStringLiteral("1 élève") : QStringLiteral("%1 élèves").arg(n);
}

} // namespace

// The period stands in the join's condition, not in WHERE: a pupil with no word in it still gets a
// line, filled with zeros. The advice and the list of those who have not played this week both
// rely on these zero lines.
QList<LigneEleve> Classe::lignes(const Periode &p)
{
    // Time as the family's notebook counts it: each word from its start to its last key or
    // end, at most the ceiling (least() skips a NULL: a pupil with no word has none).
    const pg::Resultat r = m_c->execute(
        "SELECT e.id, e.prenom, e.image, count(DISTINCT m.jour),"
        " coalesce(sum(greatest(0, least(coalesce(m.dernier, m.debut) - m.debut, $4)))"
        "  FILTER (WHERE m.id IS NOT NULL), 0),"
        " count(m.id), count(m.complet), coalesce(max(m.exercice), 0)"
        " FROM vistalou.eleves e LEFT JOIN vistalou.mots m"
        "  ON m.eleve = e.id AND m.jour BETWEEN $2 AND $3"
        " WHERE e.classe = $1 GROUP BY e.id ORDER BY e.ordre, e.id",
        {int64_t(m_classe), du(p), au(p), int64_t(QuestionsJournal::kPlafondMotSecondes) * 1000});
    QList<LigneEleve> liste;
    if (!reussit(r.ok()))
        return liste;
    // The time is summed in milliseconds and cut to seconds once per pupil: two words of 1600 ms
    // give 3200 ms, so 3 seconds, where cutting each word first would give 2.
    for (int i = 0; i < r.lignes(); ++i)
        liste.append({r.entier(i, 0), r.texte(i, 1), int(r.entier(i, 2)), int(r.entier(i, 3)),
                      int(r.entier(i, 4) / 1000), int(r.entier(i, 5)), int(r.entier(i, 6)),
                      int(r.entier(i, 7))});
    return liste;
}

// The server answers one row per word and pupil; the rows are folded here into one entry per word,
// with the pupils who missed it.
QList<MotRate> Classe::motsRates(const Periode &p)
{
    // Missed as the family's notebook says: a wrong key or a hint in that play.
    const pg::Resultat r = m_c->execute(
        "SELECT m.num_mot, max(m.nom), m.eleve, count(*) FILTER (WHERE m.fausses > 0 OR m.aides > 0),"
        " count(*) FROM vistalou.mots m JOIN vistalou.eleves e ON e.id = m.eleve"
        " WHERE e.classe = $1 AND m.jour BETWEEN $2 AND $3 GROUP BY m.num_mot, m.eleve",
        {int64_t(m_classe), du(p), au(p)});
    QList<MotRate> liste;
    if (!reussit(r.ok()))
        return liste;
    // Holds the position of each word in liste, not a pointer, because append may move the
    // entries. The positions are good only until the list is filtered and sorted below.
    QHash<int, qsizetype> place;
    for (int i = 0; i < r.lignes(); ++i) {
        const int num = int(r.entier(i, 0));
        if (!place.contains(num)) {
            place.insert(num, liste.size());
            liste.append({num, r.texte(i, 1), 0, 0, {}});
        }
        MotRate &m = liste[place.value(num)];
        // Plays count for the word even when the pupil missed none: with 2 misses in 5 plays for
        // one pupil and 0 in 3 for another, the word shows 2 out of 8 and names the first pupil
        // only.
        const int rates = int(r.entier(i, 3));
        m.rates += rates;
        m.joues += int(r.entier(i, 4));
        if (rates > 0)
            m.eleves.append({r.entier(i, 2), rates});
    }
    // Can only be done once all rows are in, since a word not missed by one pupil may be missed by
    // the next.
    liste.removeIf([](const MotRate &m) { return m.rates == 0; });
    std::sort(liste.begin(), liste.end(), [](const MotRate &a, const MotRate &b) {
        return a.rates != b.rates ? a.rates > b.rates : a.numMot < b.numMot;
    });
    if (liste.size() > kMotsRates)
        liste.resize(kMotsRates);
    // Sorted after the cut, so only the words kept pay for it.
    for (MotRate &m : liste)
        trieConcernes(m.eleves);
    return liste;
}

// Folds rows like motsRates, but by the ordered pair expected and typed: a typed for e and e typed
// for a are two separate entries.
QList<LettreConfondue> Classe::lettres(const Periode &p)
{
    const pg::Resultat r = m_c->execute(
        "SELECT c.attendue, c.tapee, c.eleve, sum(c.fois) FROM vistalou.confusions c"
        " JOIN vistalou.eleves e ON e.id = c.eleve"
        " WHERE e.classe = $1 AND c.jour BETWEEN $2 AND $3 GROUP BY c.attendue, c.tapee, c.eleve",
        {int64_t(m_classe), du(p), au(p)});
    QList<LettreConfondue> liste;
    if (!reussit(r.ok()))
        return liste;
    QHash<QPair<int64_t, int64_t>, qsizetype> place;
    for (int i = 0; i < r.lignes(); ++i) {
        const QPair<int64_t, int64_t> paire(r.entier(i, 0), r.entier(i, 1));
        if (!place.contains(paire)) {
            place.insert(paire, liste.size());
            liste.append({char32_t(paire.first), char32_t(paire.second), 0, {}});
        }
        LettreConfondue &l = liste[place.value(paire)];
        const int fois = int(r.entier(i, 3));
        l.fois += fois;
        l.eleves.append({r.entier(i, 2), fois});
    }
    std::sort(liste.begin(), liste.end(), [](const LettreConfondue &a, const LettreConfondue &b) {
        if (a.fois != b.fois)
            return a.fois > b.fois;
        return a.attendue != b.attendue ? a.attendue < b.attendue : a.tapee < b.tapee;
    });
    if (liste.size() > kLettres)
        liste.resize(kLettres);
    for (LettreConfondue &l : liste)
        trieConcernes(l.eleves);
    return liste;
}

QString conseil(const Apercu &a)
{
    // Also true for an empty list, which is why the class without pupils is answered first below.
    const bool personne = std::all_of(a.eleves.begin(), a.eleves.end(),
                                      [](const LigneEleve &l) { return l.motsJoues == 0; });
    if (a.eleves.isEmpty())
        return QStringLiteral("La classe n'a pas encore d'élève.");
    if (personne)
        return QStringLiteral("Personne n'a joué pendant cette période.");
    QString phrase;
    // A pair of letters shared by several pupils is a lesson for the class; a word is next.
    if (!a.lettres.isEmpty() && a.lettres.first().eleves.size() >= 2) {
        const LettreConfondue &l = a.lettres.first();
        // The typed letter fills the first place and the expected one the second, the reverse of
        // their order in LettreConfondue.
        phrase = QStringLiteral("« %1 » est souvent tapé à la place de « %2 » (%3 fois, %4) :"
                                " un moment sur ces deux lettres aiderait la classe.")
                     .arg(lettre(l.tapee), lettre(l.attendue)).arg(l.fois).arg(eleves(int(l.eleves.size())));
    } else if (!a.motsRates.isEmpty()) {
        // Also reached when the first pair of letters concerns a single pupil, however often it
        // was confused.
        const MotRate &m = a.motsRates.first();
        phrase = QStringLiteral("Le mot « %1 » est le plus souvent manqué (%2 fois sur %3, %4).")
                     .arg(m.nom).arg(m.rates).arg(m.joues).arg(eleves(int(m.eleves.size())));
    } else {
        phrase = QStringLiteral("Aucun mot n'a été manqué pendant cette période.");
    }
    // Speaks of the current week whatever the period, and follows any of the three sentences
    // above, hence its leading space.
    if (!a.pasJoueSemaine.isEmpty())
        phrase += a.pasJoueSemaine.size() == 1
                      ? QStringLiteral(" 1 élève n'a pas encore joué cette semaine.")
                      : QStringLiteral(" %1 élèves n'ont pas encore joué cette semaine.")
                            .arg(a.pasJoueSemaine.size());
    return phrase;
}

// The advice is drawn last, because it reads the lists filled before it.
Apercu Classe::apercu(const Periode &p, const QDate &aujourdhui)
{
    Apercu a;
    a.periode = p;
    // One snapshot of the server for every part of the page.
    m_c->commande("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    a.eleves = lignes(p);
    // Kept aside because the reads that follow write to the same m_erreur. After a failed
    // statement PostgreSQL refuses the rest of the transaction, and those later refusals would
    // hide the first cause.
    const QString erreurLignes = m_erreur;
    const Periode semaine = periode(Etendue::Semaine, aujourdhui);
    // When the page already shows the current week its lines are used again; otherwise the same
    // query runs for the week, within the same snapshot.
    const QList<LigneEleve> cetteSemaine =
        semaine.du == p.du && semaine.au == p.au ? a.eleves : lignes(semaine);
    for (const LigneEleve &l : cetteSemaine)
        if (l.motsJoues == 0)
            a.pasJoueSemaine << l.eleve;
    a.motsRates = motsRates(p);
    a.lettres = lettres(p);
    // Needed even after a failure: COMMIT on a failed transaction rolls it back, which leaves the
    // connection ready for the next call.
    m_c->commande("COMMIT");
    if (!erreurLignes.isEmpty())
        m_erreur = erreurLignes;
    a.conseil = conseil(a);
    return a;
}

} // namespace classe
