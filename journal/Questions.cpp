/*
 * Answers questions about a child's play from the journal's SQLite file, over a connection of its
 * own. Each question first calls ouverte(), which on first need opens the file, checks its tables
 * and prepares all the statements; while that fails, answers are empty and the next question tries
 * again. Most questions then go through parcoursPeriode(), which binds the child and the period
 * and hands each row to a callback that builds the answer. The statements are shared between
 * calls, so each is reset once read.
 */
#include "journal/Questions.h"

#include "journal/ApiSqlite.h"

#include "journal/IssuesSql.h"
#include "journal/Journal.h"
#include "journal/Schema.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <type_traits>


using namespace journal;

namespace {

int64_t jour(const QDate &d)
{
    // 19 December 2026 becomes 20261219, so comparing the numbers compares the dates and BETWEEN
    // works on them. An invalid date gives 0.
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

QDate date(int64_t jour)
{
    // The inverse of jour(): 20261219 gives 2026, then 202612 % 100 = 12, then 19. 0 gives an
    // invalid date.
    return QDate(int(jour / 10000), int(jour / 100 % 100), int(jour % 100));
}

// An open period: from the first day, to the last.
int64_t du(const Periode &p)
{
    // An open start is 0, below the number of any valid day of our era; au() answers with the last
    // day of the year 9999 for an open end.
    return p.du.isValid() ? jour(p.du) : 0;
}

int64_t au(const Periode &p)
{
    return p.au.isValid() ? jour(p.au) : 99991231;
}

// Runs q on the child (?1) and the period's first and last days (?2, ?3), then any further
// values (?4 on), handing it to chaqueLigne on each row; the last step's code, SQLITE_DONE
// once every row was read.
template <typename F>
int parcoursPeriode(sqlite::Requete &q, IdEnfant enfant, const Periode &periode, F &&chaqueLigne,
                    std::initializer_list<int64_t> suite = {})
{
    q.lie(1, enfant).lie(2, du(periode)).lie(3, au(periode));
    int i = 4;
    for (int64_t valeur : suite)
        q.lie(i++, valeur);
    int code;
    while ((code = q.avance()) == SQLITE_ROW) {
        // A handler that answers false stops the reading there.
        if constexpr (std::is_same_v<decltype(chaqueLigne(q)), bool>) {
            // Stopping here leaves the code at SQLITE_ROW, so a caller can tell a reading cut
            // short from one that reached SQLITE_DONE.
            if (!chaqueLigne(q))
                break;
        } else {
            chaqueLigne(q);
        }
    }
    // Ends the read so the statement can be bound again and holds no lock on the file; the code to
    // return was taken before.
    q.remets();
    return code;
}

// A row of the words' query, without its keys.
MotJoue lisMot(sqlite::Requete &q)
{
    // The column numbers follow the SELECT of the mots statement in prepare(), and the two must
    // change together. Column 0, the word's id, is for the caller, who needs it to fetch the keys.
    MotJoue m;
    m.debut = QDateTime::fromMSecsSinceEpoch(q.entier(1));
    m.fin = QDateTime::fromMSecsSinceEpoch(q.entier(2));
    m.numMot = int(q.entier(3));
    // The name (column 4) is the caller's to read, measured first.
    m.exercice = int(q.entier(5));
    m.lettrage = int(q.entier(6));
    m.tailleMini = int(q.entier(7));
    m.tailleMaxi = int(q.entier(8));
    m.accents = q.entier(9) != 0;
    m.traits = q.entier(10) != 0;
    m.repris = q.entier(11) != 0;
    m.aides = int(q.entier(12));
    m.erreurs = int(q.entier(13));
    // A word the game never ended was cut.
    const int64_t issue = q.nul(14) ? int64_t(Issue::Coupe) : q.entier(14);
    // A number outside the enumeration also reads as cut, so the cast cannot produce an Issue that
    // the enumeration lacks.
    m.issue = issue >= int(Issue::Complet) && issue <= int(Issue::Coupe) ? Issue(issue)
                                                                         : Issue::Coupe;
    // -1 tells a word with no series recorded from one whose series is 0.
    m.serie = q.nul(15) ? -1 : int(q.entier(15));
    return m;
}

Touche lisTouche(sqlite::Requete &t)
{
    return {QDateTime::fromMSecsSinceEpoch(t.entier(0)), char32_t(t.entier(1)),
            char32_t(t.entier(2)), t.entier(3) != 0};
}

// The name of the word whose index (in noms) is the column's, measured before it is read; empty
// when there is none or it is longer than any word.
QString nomDe(const sqlite::Requete &q, int colonne, sqlite::Colonne &noms)
{
    // The column comes from a LEFT JOIN on noms, so it is NULL when the word has no row there; the
    // play itself is still reported.
    if (q.nul(colonne))
        return QString();
    return noms.texte(q.entier(colonne), Journal::kLongueurMotMax).value_or(QString());
}

} // namespace

// The statements live and die together: m_requetes is set only once all of them are prepared, so
// its presence is what tells ouverte() that the journal can be asked.
struct QuestionsJournal::Requetes {
    sqlite::Requete enfants, jours, confusions, difficiles, auLieuDe, maitrises, exercices, defi,
        resume, premierJour, mots, touches;
};

QuestionsJournal::QuestionsJournal(const QString &chemin) : m_chemin(chemin) {}

QuestionsJournal::~QuestionsJournal()
{
    // The statements go first, because SQLite does not fully close a connection that still has
    // some.
    m_requetes.reset();
    m_base.ferme();
}

bool QuestionsJournal::prepare(Requetes &r)
{
    const auto ok = [this](sqlite::Requete &q, const char *sql) {
        return q.prepare(m_base, sql) == SQLITE_OK;
    };
    // The chain stops at the first statement that fails, and the caller then drops them all.
    // INDEXED BY makes the preparation fail when the named index is missing or unusable, instead
    // of letting SQLite choose a slow scan of the table. Parameters ?1 to ?3 are the child and the
    // period wherever parcoursPeriode() runs the statement; limits and caps follow from ?4.
    return
        ok(r.enfants, "SELECT id, image, ordre, fichier FROM enfants ORDER BY ordre, id")
        && ok(r.jours,
              "SELECT jour, sum(max(0, min(dernier - debut, ?4))), count(*),"
              // Finished: the child showed its last letter, by a key or a hint, in that play.
              " sum(complet IS NOT NULL)"
              " FROM mots INDEXED BY mots_jour"
              " WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3 GROUP BY jour ORDER BY jour")
        && ok(r.confusions,
              "SELECT attendue, tapee, sum(fois) AS n FROM confusions"
              " WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3"
              " GROUP BY attendue, tapee ORDER BY n DESC, attendue, tapee LIMIT ?4")
        && ok(r.difficiles,
              "SELECT m.num_mot, noms.num, m.joues, m.rates, m.fausses, m.aides"
              " FROM (SELECT num_mot, count(*) AS joues, sum(fausses > 0 OR aides > 0) AS rates,"
              "  sum(fausses) AS fausses, sum(aides) AS aides FROM mots INDEXED BY mots_mot"
              "  WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3 GROUP BY num_mot) AS m"
              " LEFT JOIN noms ON noms.num = m.num_mot WHERE m.rates > 0"
              " ORDER BY m.rates DESC, m.fausses DESC, m.num_mot LIMIT ?4")
        && ok(r.auLieuDe,
              "SELECT attendue, tapee, count(*) AS n FROM touches INDEXED BY touches_mot_fausses"
              " WHERE enfant = ?1 AND num_mot = ?2 AND juste = 0 AND jour BETWEEN ?3 AND ?4"
              " GROUP BY attendue, tapee ORDER BY n DESC, attendue, tapee LIMIT ?5")
        && ok(r.maitrises,
              // Every play up to the period's end, word by word in the order played, from the
              // index alone: the runs of clean plays are counted as they go by.
              "SELECT m.num_mot, m.jour, m.exercice, m.issue, m.fausses, m.aides,"
              " noms.num FROM mots AS m INDEXED BY mots_mot"
              " LEFT JOIN noms ON noms.num = m.num_mot"
              " WHERE m.enfant = ?1 AND m.jour <= ?2 ORDER BY m.num_mot, m.debut")
        && ok(r.exercices,
              "SELECT exercice, lettrage, count(*), max(debut) FROM mots INDEXED BY mots_jour"
              " WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3 GROUP BY exercice, lettrage"
              " ORDER BY exercice, lettrage")
        && ok(r.resume,
              "SELECT count(DISTINCT jour), coalesce(sum(max(0, min(dernier - debut, ?4))), 0),"
              " count(*), coalesce(sum(complet IS NOT NULL), 0),"
              " coalesce(sum(issue IN " ISSUES_PARFAITES "), 0)"
              " FROM mots INDEXED BY mots_jour WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3")
        && ok(r.premierJour,
              "SELECT min(jour) FROM mots INDEXED BY mots_jour WHERE enfant = ?1")
        && ok(r.mots,
              "SELECT m.id, m.debut, m.dernier, m.num_mot, noms.num, m.exercice,"
              " m.lettrage, m.taille_mini, m.taille_maxi, m.accents, m.traits, m.repris, m.aides,"
              " m.erreurs, m.issue, m.serie FROM mots AS m INDEXED BY mots_jour"
              " LEFT JOIN noms ON noms.num = m.num_mot"
              " WHERE m.enfant = ?1 AND m.jour BETWEEN ?2 AND ?3 ORDER BY m.jour, m.debut")
        && ok(r.touches,
              "SELECT temps, tapee, attendue, juste FROM touches WHERE mot = ?1 ORDER BY ordre")
        && ok(r.defi,
              "SELECT coalesce(max(serie), 0), coalesce(sum(issue = " ISSUE_TROPHEE "), 0),"
              " count(*)"
              " FROM mots INDEXED BY mots_jour WHERE enfant = ?1 AND jour BETWEEN ?2 AND ?3"
              " AND exercice >= 6 AND issue IN " ISSUES_EVALUEES);
}

bool QuestionsJournal::ouverte()
{
    if (m_requetes)
        return true;
    // A journal not made yet ends here without an attempt to open it; nothing is kept, so the next
    // question looks again.
    if (!QFileInfo(m_chemin).isFile() || m_base.ouvre(m_chemin, true) != SQLITE_OK)
        return false;
    // A lock held by another connection is waited for up to 200 ms, after which the statement
    // fails.
    sqlite::api().busy_timeout(m_base.poignee(), 200);
    // Only the game's own tables are asked anything: another schema could run for ever.
    // A school computer's cache holds the same tables, and more.
    int code = SQLITE_OK;
    // The application id only chooses which schema to expect: any other value is taken for a
    // family's journal, and the checks below accept it or not.
    const schema::Sorte sorte = m_base.entier("PRAGMA application_id", -1) == schema::kApplicationEcole
        ? schema::Sorte::Ecole
        : schema::Sorte::Famille;
    if (m_base.entier("PRAGMA user_version", -1) != schema::versionDe(sorte)
        || !schema::conforme(m_base, schema::versionDe(sorte), code, sorte)) {
        // Closing puts the object back as it was before the first question, so a later call starts
        // from a clean opening.
        m_base.ferme();
        return false;
    }
    auto r = std::make_unique<Requetes>();
    if (!prepare(*r)) {
        r.reset();
        m_base.ferme();
        return false;
    }
    m_requetes = std::move(r);
    return true;
}

QList<Enfant> QuestionsJournal::enfants()
{
    QList<Enfant> liste;
    if (!ouverte())
        return liste;
    auto &q = m_requetes->enfants;
    // Each name measured before it is read; a blob handle holds the reading open, so it
    // lives no longer than the question.
    sqlite::Colonne prenoms(m_base, "enfants", "prenom");
    // A child whose name is missing or too long is still listed, with an empty name, so that their
    // plays can be reached.
    while (q.avance() == SQLITE_ROW)
        liste << Enfant{q.entier(0),
                        prenoms.texte(q.entier(0), Journal::kLongueurPrenomMax).value_or(QString()),
                        int(q.entier(1)), int(q.entier(2)), q.entier(3) != 0};
    q.remets();
    return liste;
}

QList<JourJoue> QuestionsJournal::jours(IdEnfant enfant, const Periode &periode)
{
    QList<JourJoue> liste;
    if (!ouverte())
        return liste;
    // Times are in milliseconds, hence the cap times 1000 for ?4. A word lasts from its start to
    // its last event, at least 0 if the clock went back and at most the cap if it was left
    // waiting. Seconds are rounded down once, on the day's sum.
    parcoursPeriode(
        m_requetes->jours, enfant, periode,
        [&](sqlite::Requete &q) {
            liste << JourJoue{date(q.entier(0)), int(q.entier(1) / 1000), int(q.entier(2)),
                              int(q.entier(3))};
        },
        {kPlafondMotSecondes * 1000});
    return liste;
}

QList<Confusion> QuestionsJournal::lettresConfondues(IdEnfant enfant, const Periode &periode,
                                                     int combien)
{
    QList<Confusion> liste;
    if (!ouverte())
        return liste;
    // The most frequent pairs come first, and equal counts follow the letters' codes, so the same
    // data always gives the same list under the limit.
    parcoursPeriode(
        m_requetes->confusions, enfant, periode,
        [&](sqlite::Requete &q) {
            liste << Confusion{char32_t(q.entier(0)), char32_t(q.entier(1)), int(q.entier(2))};
        },
        {combien});
    return liste;
}

QList<MotDifficile> QuestionsJournal::motsDifficiles(IdEnfant enfant, const Periode &periode,
                                                     int combien, int confusionsParMot)
{
    QList<MotDifficile> liste;
    if (!ouverte())
        return liste;
    sqlite::Colonne noms(m_base, "noms", "nom");
    // A play counts once in rates however many wrong keys or hints it had: five plays, two of them
    // with three wrong keys each, give joues 5, rates 2 and touchesFausses 6. Words without a
    // failed play are left out, and the ranking goes by the number of failed plays, not their
    // share.
    parcoursPeriode(
        m_requetes->difficiles, enfant, periode,
        [&](sqlite::Requete &q) {
            MotDifficile m;
            m.numMot = int(q.entier(0));
            m.nom = nomDe(q, 1, noms);
            m.joues = int(q.entier(2));
            m.rates = int(q.entier(3));
            m.touchesFausses = int(q.entier(4));
            m.aides = int(q.entier(5));
            liste << m;
        },
        {combien});
    auto &a = m_requetes->auLieuDe;
    for (MotDifficile &m : liste) {
        // Bound by hand because the word is ?2 here, which moves the period to ?3 and ?4, where
        // parcoursPeriode() would not put it.
        a.lie(1, enfant)
            .lie(2, int64_t(m.numMot))
            .lie(3, du(periode))
            .lie(4, au(periode))
            .lie(5, int64_t(confusionsParMot));
        while (a.avance() == SQLITE_ROW)
            m.auLieuDe << Confusion{char32_t(a.entier(0)), char32_t(a.entier(1)),
                                    int(a.entier(2))};
        a.remets();
    }
    return liste;
}

QList<MotMaitrise> QuestionsJournal::motsMaitrises(IdEnfant enfant, const Periode &periode)
{
    QList<MotMaitrise> liste;
    if (!ouverte())
        return liste;
    auto &q = m_requetes->maitrises;
    // Only the period's end is bound: a run of clean plays may have begun before its first day,
    // and cutting the history there would lose the run.
    q.lie(1, enfant).lie(2, au(periode));
    sqlite::Colonne noms(m_base, "noms", "nom");
    const int64_t debut = du(periode);
    int numMot = -1;
    QString nom;
    int propres = 0;         // clean plays in a row, the word's latest
    int64_t troisieme = 0;   // the day the run reached kPropresPourMaitrise
    // Keeps the word just finished if its latest run is long enough; a fault after an earlier
    // mastery has reset propres, so that word is dropped. The last field tells whether the mastery
    // was reached within the period or before it.
    const auto fin = [&] {
        if (numMot >= 0 && propres >= kPropresPourMaitrise)
            liste << MotMaitrise{numMot, nom, date(troisieme), troisieme >= debut};
    };
    while (q.avance() == SQLITE_ROW) {
        // The rows come grouped by word, so a new number means the previous word is complete.
        // fin() must run before its name and count are replaced.
        if (q.entier(0) != numMot) {
            fin();
            numMot = int(q.entier(0));
            nom = nomDe(q, 6, noms);
            propres = 0;
        }
        const int exercice = int(q.entier(2));
        // A NULL outcome is a word never ended, and a cut one lies past Inacheve; neither is
        // finished. The tests on ranges rely on the order of Issue's values.
        const bool termine = !q.nul(3) && q.entier(3) >= int(Issue::Complet)
            && q.entier(3) <= int(Issue::Inacheve);
        const bool faute = q.entier(4) > 0 || q.entier(5) > 0;
        // Where a letter is typed, and the play ended or went wrong; a word only looked at,
        // or cut before anything was typed wrong, says nothing.
        if (exercice < 3 || (!termine && !faute))
            continue;
        const int issue = int(q.entier(3));
        const bool propre = !faute && termine && issue <= int(Issue::Trophee);
        // An unfinished or wrong play breaks the run, whereas the plays skipped above neither
        // lengthen nor break it.
        if (!propre) {
            propres = 0;
            continue;
        }
        // Equality, not at least, keeps the day the run reached the threshold. If the threshold
        // were 3, plays clean, clean, wrong, clean, clean, clean would keep the sixth play's day,
        // and a seventh clean play would not move it.
        if (++propres == kPropresPourMaitrise)
            troisieme = q.entier(1);
    }
    // No row follows the last word to close it, so it is closed here; with no rows at all, numMot
    // is still -1 and nothing is added.
    fin();
    q.remets();
    // The reading went by word; the answer goes by the day of mastery, with the word's number
    // deciding between equal days.
    std::sort(liste.begin(), liste.end(), [](const MotMaitrise &a, const MotMaitrise &b) {
        return a.depuis != b.depuis ? a.depuis < b.depuis : a.numMot < b.numMot;
    });
    return liste;
}

ExercicesJoues QuestionsJournal::exercices(IdEnfant enfant, const Periode &periode)
{
    ExercicesJoues e;
    if (!ouverte())
        return e;
    // One pass: the words by exercise and lettering, summed both ways here.
    int64_t plusTard = -1;
    QMap<int, int> parExercice, parLettrage;
    // Each row is one pair of exercise and lettering. With 4 words for (3, 1), 6 for (3, 2) and 5
    // for (5, 1), exercise 3 has 10 words and lettering 1 has 9: these are the most played, though
    // the largest single row has lettering 2.
    parcoursPeriode(m_requetes->exercices, enfant, periode, [&](sqlite::Requete &q) {
        const int exercice = int(q.entier(0));
        const int mots = int(q.entier(2));
        parExercice[exercice] += mots;
        parLettrage[int(q.entier(1))] += mots;
        e.plusHaut = std::max(e.plusHaut, exercice);
        // Column 3 is the latest start within the row's pair, so the greatest of them belongs to
        // the exercise played last.
        if (q.entier(3) > plusTard) {
            plusTard = q.entier(3);
            e.dernier = exercice;
        }
    });
    const auto plusDeMots = [](const QMap<int, int> &compte) {
        // QMap goes through its keys in ascending order, which is why the comparison below settles
        // a tie as it does. An empty map gives 0.
        int choix = 0, plus = 0;
        for (auto it = compte.begin(); it != compte.end(); ++it)
            if (it.value() >= plus) {  // the higher on a tie
                plus = it.value();
                choix = it.key();
            }
        return choix;
    };
    for (auto it = parExercice.begin(); it != parExercice.end(); ++it)
        e.motsParExercice << qMakePair(it.key(), it.value());
    e.plusJoue = plusDeMots(parExercice);
    e.lettragePlusJoue = plusDeMots(parLettrage);
    return e;
}

Resume QuestionsJournal::resume(IdEnfant enfant, const Periode &periode)
{
    Resume r;
    if (!ouverte())
        return r;
    // One row: the sums over the period.
    parcoursPeriode(
        m_requetes->resume, enfant, periode,
        [&](sqlite::Requete &q) {
            r.joursJoues = int(q.entier(0));
            r.secondes = int(q.entier(1) / 1000);
            r.motsJoues = int(q.entier(2));
            r.motsFinis = int(q.entier(3));
            r.motsParfaits = int(q.entier(4));
        },
        {kPlafondMotSecondes * 1000});
    // This statement takes no period: it finds the child's first day in the whole journal, which
    // may lie before the period asked for. With no plays, min() still gives a row, holding NULL,
    // and premierJour is left unset.
    auto &p = m_requetes->premierJour;
    p.lie(1, enfant);
    if (p.avance() == SQLITE_ROW && !p.nul(0))
        r.premierJour = date(p.entier(0));
    p.remets();
    return r;
}

bool QuestionsJournal::parcoursMots(IdEnfant enfant, const Periode &periode,
                                    const std::function<void(const MotJoue &)> &chaqueMot)
{
    if (!ouverte())
        return false;
    auto &t = m_requetes->touches;
    sqlite::Colonne noms(m_base, "noms", "nom");
    const int code = parcoursPeriode(m_requetes->mots, enfant, periode, [&](sqlite::Requete &q) {
        MotJoue m = lisMot(q);
        m.nom = nomDe(q, 4, noms);
        // The keys are read by a second statement while the first stands on its row, and it is
        // reset for each word. chaqueMot is called in the middle of that reading, so it must not
        // ask this object for words again.
        t.lie(1, q.entier(0));
        while (t.avance() == SQLITE_ROW)
            m.touches << lisTouche(t);
        t.remets();
        chaqueMot(m);
    });
    // True only when the last row was reached: after an error, the words already handed over are
    // an incomplete set.
    return code == SQLITE_DONE;
}

bool QuestionsJournal::parcoursTouches(
    IdEnfant enfant, const Periode &periode,
    const std::function<bool(const MotJoue &, const Touche *, int)> &chaque)
{
    if (!ouverte())
        return false;
    auto &t = m_requetes->touches;
    bool suite = true;
    sqlite::Colonne noms(m_base, "noms", "nom");
    const int code = parcoursPeriode(m_requetes->mots, enfant, periode, [&](sqlite::Requete &q) {
        MotJoue m = lisMot(q);
        m.nom = nomDe(q, 4, noms);
        int rang = 0;
        t.lie(1, q.entier(0));
        // suite is tested before the next step, so nothing more is read once the handler has
        // refused. Keys are handed over one by one with their rank from 1, and m.touches stays
        // empty, which keeps a long history out of memory.
        while (suite && t.avance() == SQLITE_ROW) {
            const Touche touche = lisTouche(t);
            suite = chaque(m, &touche, ++rang);
        }
        t.remets();
        // A word without keys is still reported, once, with a null key and rank 0, so the handler
        // must test the pointer.
        if (suite && rang == 0)
            suite = chaque(m, nullptr, 0);
        return suite;
    });
    // False covers both a refusal by the handler and a failed reading; the caller knows which if
    // it remembers its own answer.
    return suite && code == SQLITE_DONE;
}

Defi QuestionsJournal::defi(IdEnfant enfant, const Periode &periode)
{
    Defi d;
    if (!ouverte())
        return d;
    // One row: the sums over the period.
    parcoursPeriode(m_requetes->defi, enfant, periode, [&](sqlite::Requete &q) {
        d.meilleureSerie = int(q.entier(0));
        d.trophees = int(q.entier(1));
        d.motsEvalues = int(q.entier(2));
    });
    return d;
}
