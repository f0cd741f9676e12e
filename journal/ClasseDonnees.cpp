// What leaves the server: a pupil's copy for the family notebook's page, the class's export,
// everything held about one pupil, and the end of a school year.

#include "journal/Classe.h"

#include "journal/ClasseInterne.h"
#include "journal/ExportCsv.h"
#include "journal/Schema.h"
#include "journal/Sqlite.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <sqlite3.h>

using namespace journal;
using namespace classe::interne;

namespace classe {

namespace {

// Each column of a server's row bound to the statement's parameter of the same rank: 'i' a
// number, 't' a text; NULL stays NULL.
bool copieLignes(const pg::Resultat &r, sqlite::Requete &q, const char *types)
{
    for (int i = 0; i < r.lignes(); ++i) {
        // The length of types decides how many columns are copied, so it must match both the
        // SELECT and the INSERT. A third letter, 'b', binds bytes. Columns count from 0 and
        // SQLite's parameters from 1, hence c + 1.
        for (int c = 0; types[c]; ++c) {
            if (r.nul(i, c))
                q.lieNul(c + 1);
            else if (types[c] == 'i')
                q.lie(c + 1, r.entier(i, c));
            else if (types[c] == 'b')
                q.lie(c + 1, r.octets(i, c));
            else
                q.lie(c + 1, r.texte(i, c));
        }
        // The statement is reset for the next row. A failure stops at once and leaves the rows
        // already inserted to the caller's transaction.
        if (q.executeEtRemets() != SQLITE_DONE)
            return false;
    }
    return true;
}

// A refused server query fails here before SQLite is touched, while an answer without rows
// succeeds: a pupil with no row in options simply has none in the file.
bool insere(sqlite::Base &base, const char *sql, const pg::Resultat &r, const char *types)
{
    sqlite::Requete q;
    return r.ok() && q.prepare(base, sql) == SQLITE_OK && copieLignes(r, q, types);
}

// The pupil's words of the period, numbered in their order: the file's ids.
const char *const kMotsNumerotes =
    "SELECT row_number() OVER (ORDER BY debut, id) AS n, id, debut, fin, num_mot, exercice,"
    " lettrage, taille_mini, taille_maxi, accents, traits, repris, aides, erreurs, fausses,"
    " complet, issue, serie, jour, coalesce(dernier, fin, debut) AS dernier, nom, image"
    " FROM vistalou.mots WHERE eleve = $1 AND jour BETWEEN $2 AND $3";

// Entry 0 only shifts the table so that the codes 1 to 6 index it directly. Any other number falls
// back on entry 6: 3 gives "trophée", 9 gives "coupé".
QString issueEnClair(const pg::Resultat &r, int i, int c)
{
    static const char *const noms[] = {"coupé", "complet", "rosette", "trophée",
                                       "avec erreurs", "inachevé", "coupé"};
    const int64_t n = r.entier(i, c, 6);
    return QString::fromUtf8(noms[n >= 1 && n <= 6 ? n : 6]);
}

// Milliseconds since the epoch, written in the local time of the machine that exports and without
// the milliseconds. NULL gives an empty cell.
QString heure(const pg::Resultat &r, int i, int c)
{
    return r.nul(i, c) ? QString() : QDateTime::fromMSecsSinceEpoch(r.entier(i, c)).toString(Qt::ISODate);
}

// NULL and code 0 both give an empty cell; a zero passed on would put a NUL character in the file.
QString caractere(const pg::Resultat &r, int i, int c)
{
    if (r.nul(i, c))
        return {};
    const char32_t u = char32_t(r.entier(i, c));
    return u == 0 ? QString() : QString::fromUcs4(&u, 1);
}

// The indexes of the words and keys, set aside while the rows go in and made again after:
// built once on years of rows, they cost a third of what they cost row by row. Their text is
// the schema's own, so the file stays exactly the game's.
std::optional<QList<QByteArray>> retireIndex(sqlite::Base &base)
{
    QList<QByteArray> noms, index;
    // SQLite keeps no SQL text for the indexes it makes itself for PRIMARY KEY and UNIQUE, and
    // refuses to drop them; the condition on sql leaves them in place.
    sqlite::Requete q;
    if (q.prepare(base, "SELECT name, sql FROM sqlite_schema WHERE type = 'index'"
                        " AND sql IS NOT NULL AND tbl_name IN ('mots', 'touches')") != SQLITE_OK)
        return std::nullopt;
    while (q.avance() == SQLITE_ROW) {
        noms << q.texte(0).toUtf8();
        index << q.texte(1).toUtf8();
    }
    // The names are all read and the statement closed before the first DROP, because SQLite
    // refuses to drop an index while a SELECT is still running on the connection.
    q.finalise();
    for (const QByteArray &nom : noms)
        if (base.execute(("DROP INDEX \"" + nom + "\"").constData()) != SQLITE_OK)
            return std::nullopt;
    // The caller must give this list to remetsIndex once the rows are in. An empty list means
    // there was nothing to drop, which differs from the nullopt of a failure.
    return index;
}

bool remetsIndex(sqlite::Base &base, const QList<QByteArray> &index)
{
    return std::all_of(index.begin(), index.end(), [&base](const QByteArray &sql) {
        return base.execute(sql.constData()) == SQLITE_OK;
    });
}

} // namespace

// The numbering query runs twice, for the words and for their keys, and both runs must give a word
// the same n. This holds because copiePourCarnet has opened a REPEATABLE READ transaction; without
// it, a word arriving between the two could shift the keys to another word. b must point to a
// sqlite::Base, as the cast checks nothing.
bool Classe::copieMots(IdEnfant eleve, const Periode &p, void *b)
{
    sqlite::Base &base = *static_cast<sqlite::Base *>(b);
    const QList<pg::Valeur> v{eleve, du(p), au(p)};
    const QByteArray mots = QByteArray(kMotsNumerotes);
    // The server's ids are replaced by ranks: words 812, 815 and 840, begun in that order, become
    // 1, 2 and 3, and the keys of 815 are written with mot 2.
    const pg::Resultat m = m_c->execute(
        (QByteArrayLiteral("SELECT n, $1, debut, fin, num_mot, exercice, lettrage, taille_mini,"
                           " taille_maxi, accents, traits, repris, aides, erreurs, fausses, complet,"
                           " issue, serie, jour, dernier FROM (") + mots + ") m ORDER BY n").constData(), v);
    // DISTINCT ON keeps the first row of each number, here the latest play: a word renamed during
    // the period appears under its last name and picture.
    const pg::Resultat noms = m_c->execute(
        "SELECT DISTINCT ON (num_mot) num_mot, nom, image FROM vistalou.mots"
        " WHERE eleve = $1 AND jour BETWEEN $2 AND $3 ORDER BY num_mot, debut DESC", v);
    const pg::Resultat t = m_c->execute(
        (QByteArrayLiteral("SELECT m.n, t.ordre, t.temps, t.tapee, t.attendue, t.juste, $1, m.jour,"
                           " m.num_mot FROM (") + mots + ") m JOIN vistalou.touches t ON t.mot = m.id"
         " ORDER BY m.n, t.ordre").constData(), v);
    // The order counts at the end: the confusions are not fetched but counted from the wrong keys
    // just inserted, so touches must be filled first. The letters in each types string follow the
    // SELECT's columns, and the && chain stops at the first failure.
    return insere(base, "INSERT INTO mots (id, enfant, debut, fin, num_mot, exercice, lettrage,"
                        " taille_mini, taille_maxi, accents, traits, repris, aides, erreurs, fausses,"
                        " complet, issue, serie, jour, dernier) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7,"
                        " ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
                  m, "iiiiiiiiiiiiiiiiiiii")
        && insere(base, "INSERT INTO noms (num, nom, image) VALUES (?1, ?2, ?3)", noms, "itt")
        && insere(base, "INSERT INTO touches (mot, ordre, temps, tapee, attendue, juste, enfant,"
                        " jour, num_mot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                  t, "iiiiiiiii")
        && base.execute("INSERT INTO confusions SELECT enfant, jour, attendue, tapee, count(*)"
                        " FROM touches WHERE juste = 0 GROUP BY enfant, jour, attendue, tapee")
               == SQLITE_OK;
}

// Two transactions run side by side, a read-only one on the server and a writing one in the new
// file. The file stays only if every step succeeded.
bool Classe::copiePourCarnet(IdEnfant eleve, const Periode &p, const QString &chemin)
{
    // Must come before anything else: a failure further down deletes the file at this path, and
    // would take an existing journal with it.
    if (QFile::exists(chemin)) {
        m_erreur = QStringLiteral("Le fichier de la copie existe déjà.");
        return false;
    }
    sqlite::Base base;
    int code = 0;
    bool ok = base.ouvre(chemin, false) == SQLITE_OK
              && schema::metAJour(base, code) == schema::Resultat::Pret
              && base.execute("PRAGMA synchronous = OFF; BEGIN") == SQLITE_OK
              && m_c->commande("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const QList<pg::Valeur> v{eleve, int64_t(m_classe)};
    // Tied to the chosen class. The options and list queries below filter on the pupil alone, and
    // run only once this one has found its row. The constants 0 and 1 fill ordre and fichier, and
    // the creation time goes from seconds to milliseconds.
    const pg::Resultat enfant = m_c->execute(
        "SELECT id, prenom, image, 0, 1, (extract(epoch FROM cree) * 1000)::bigint"
        " FROM vistalou.eleves WHERE id = $1 AND classe = $2", v);
    // Each server query is an argument inside the && chain, so none is sent after a failure. The
    // added words are the whole class's, not the pupil's; indices_mots then takes their highest
    // number, or 607 when there are none: with 700 and 703, it holds 703.
    ok = ok && enfant.ok() && enfant.lignes() == 1
         && insere(base, "INSERT INTO enfants (id, prenom, image, ordre, fichier, cree)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6)", enfant, "itiiii")
         && insere(base, "INSERT INTO options VALUES (?1, ?2, ?3, ?4)",
                   m_c->execute("SELECT eleve, dire_mots::int, dire_lettres::int, lettres_ecran"
                                " FROM vistalou.options WHERE eleve = $1", {eleve}), "iiii")
         && insere(base, "INSERT INTO listes VALUES (?1, ?2, ?3, ?4, ?5)",
                   m_c->execute("SELECT eleve, tous::int, themes, propres::int, mots"
                                " FROM vistalou.listes WHERE eleve = $1", {eleve}), "iitit")
         && insere(base, "INSERT INTO mots_ajoutes VALUES (?1, ?2, ?3, ?4)",
                   m_c->execute("SELECT num, mot, image, prononciation FROM vistalou.mots_ajoutes"
                                " WHERE classe = $1", {int64_t(m_classe)}), "itbt")
         && base.execute("UPDATE indices_mots SET dernier ="
                         " (SELECT coalesce(max(num), 607) FROM mots_ajoutes)") == SQLITE_OK
         && [&] {
                // If the copy fails the indexes are not made again, since the whole file is then
                // removed.
                const auto index = retireIndex(base);
                return index && copieMots(eleve, p, &base) && remetsIndex(base, *index);
            }();
    // The server's transaction wrote nothing; ending it in both cases frees the connection for the
    // next call.
    m_c->commande(ok ? "COMMIT" : "ROLLBACK");
    ok = ok && base.execute("COMMIT") == SQLITE_OK;
    // A query that went through but found no row is not a server refusal, so it gets its own
    // message.
    if (!ok && enfant.ok() && enfant.lignes() == 0)
        m_erreur = QStringLiteral("Cet élève n'est pas dans la classe.");
    else
        reussit(ok);
    // Closed before the removal: Windows does not delete an open file, and SQLite still holds its
    // companion files until then.
    base.ferme();
    if (!ok) {
        // The empty suffix is the file itself; the others are the write-ahead log, its shared
        // memory and the rollback journal that SQLite may leave beside it.
        for (const char *fin : {"", "-wal", "-shm", "-journal"})
            QFile::remove(chemin + QLatin1String(fin));
    }
    return ok;
}

bool Classe::exporteCsv(const Periode &p, bool avecTouches, QIODevice &sortie)
{
    EcritureCsv csv(sortie);
    // The header, the SELECT and the cells of each row are three lists kept in step by hand: a
    // column added to one must be added to the others.
    QStringList entete{QStringLiteral("élève"), QStringLiteral("début du mot"),
                       QStringLiteral("fin du mot"), QStringLiteral("mot"),
                       QStringLiteral("numéro"), QStringLiteral("exercice"),
                       QStringLiteral("lettres"), QStringLiteral("accents"), QStringLiteral("traits")};
    if (avecTouches)
        entete << QStringLiteral("touche") << QStringLiteral("heure de la touche")
               << QStringLiteral("tapée") << QStringLiteral("attendue") << QStringLiteral("juste");
    entete << QStringLiteral("aides") << QStringLiteral("erreurs") << QStringLiteral("fin")
           << QStringLiteral("série");
    // Read a few thousand rows at a time: a class's years never sit whole in memory.
    const QByteArray sql = QByteArrayLiteral(
        "DECLARE export NO SCROLL CURSOR FOR SELECT e.prenom, m.debut,"
        " coalesce(m.fin, m.dernier, m.debut), m.nom, m.num_mot, m.exercice, m.lettrage,"
        " m.accents, m.traits, m.aides, m.erreurs, m.issue, m.serie")
        + (avecTouches ? ", t.ordre, t.temps, t.tapee, t.attendue, t.juste" : "")
        + " FROM vistalou.mots m JOIN vistalou.eleves e ON e.id = m.eleve"
        + (avecTouches ? " LEFT JOIN vistalou.touches t ON t.mot = m.id" : "")
        + " WHERE e.classe = $1 AND m.jour BETWEEN $2 AND $3 ORDER BY e.ordre, e.id, m.debut, m.id"
        + (avecTouches ? ", t.ordre" : "");
    // The cursor lives only as long as its transaction. The header is written after the server has
    // accepted the query, so a refusal there leaves sortie untouched.
    bool ok = m_c->commande("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
              && m_c->commande(sql.constData(), {int64_t(m_classe), du(p), au(p)})
              && csv.ligne(entete);
    const auto oui = [](const pg::Resultat &r, int i, int c) {
        return r.entier(i, c) != 0 ? QStringLiteral("oui") : QStringLiteral("non");
    };
    while (ok) {
        // The loop ends on an empty batch: 12 000 rows take four fetches, of 5000, 5000, 2000 and
        // 0. A refused fetch clears ok and ends it too.
        const pg::Resultat r = m_c->execute("FETCH 5000 FROM export");
        ok = r.ok();
        for (int i = 0; ok && i < r.lignes(); ++i) {
            QStringList l{r.texte(i, 0), heure(r, i, 1), heure(r, i, 2), r.texte(i, 3),
                          r.texte(i, 4), r.texte(i, 5), r.texte(i, 6), oui(r, i, 7), oui(r, i, 8)};
            // Columns 13 to 17 are the key's, placed between traits and aides as in the header. A
            // word of five keys gives five lines that repeat the word's cells; a word without keys
            // still gets one from the LEFT JOIN, and the test for NULL keeps its last key cell
            // empty instead of "non".
            if (avecTouches)
                l << r.texte(i, 13) << heure(r, i, 14) << caractere(r, i, 15)
                  << caractere(r, i, 16) << (r.nul(i, 17) ? QString() : oui(r, i, 17));
            l << r.texte(i, 9) << r.texte(i, 10) << issueEnClair(r, i, 11) << r.texte(i, 12);
            // A failed write stops the export on that row; the lines already written stay in
            // sortie, so on false the caller holds a partial file.
            ok = csv.ligne(l);
        }
        if (r.lignes() == 0)
            break;
    }
    m_c->commande(ok ? "COMMIT" : "ROLLBACK");
    return reussit(ok);
}

// One statement builds the whole document, so every part comes from the same snapshot without a
// transaction. Words, archives and discarded games give an empty list when there are none, while
// options, list and presence give null. QJsonObject sorts its keys, so the order written in the
// SQL is not the order read in the result.
QByteArray Classe::donneesEleve(IdEnfant eleve)
{
    // Every table that names the pupil, row by row as the server holds it; the saved game,
    // the pictures and the discarded games' bytes as hex.
    const pg::Resultat r = m_c->execute(
        "SELECT json_build_object("
        " 'eleve', (SELECT row_to_json(x) FROM (SELECT e.id, c.code AS classe, e.prenom, e.image,"
        "   e.ordre, encode(e.partie, 'hex') AS partie, e.partie_quand, e.partie_poste, e.cree"
        "   FROM vistalou.classes c WHERE c.id = e.classe) x),"
        " 'options', (SELECT row_to_json(o) FROM vistalou.options o WHERE o.eleve = e.id),"
        " 'liste', (SELECT row_to_json(l) FROM vistalou.listes l WHERE l.eleve = e.id),"
        " 'presence', (SELECT row_to_json(p) FROM vistalou.presences p WHERE p.eleve = e.id),"
        " 'parties_ecartees', (SELECT coalesce(json_agg(json_build_object('quand', p.quand,"
        "   'poste', p.poste, 'partie', encode(p.partie, 'hex'), 'gardee_pour', p.gardee_pour,"
        "   'ecartee', p.ecartee) ORDER BY p.id), '[]') FROM vistalou.parties_ecartees p"
        "   WHERE p.eleve = e.id),"
        " 'mots', (SELECT coalesce(json_agg(row_to_json(m) ORDER BY m.debut), '[]') FROM"
        "   (SELECT m.*, (SELECT coalesce(json_agg(json_build_array(t.ordre, t.temps, t.tapee,"
        "     t.attendue, t.juste) ORDER BY t.ordre), '[]') FROM vistalou.touches t"
        "     WHERE t.mot = m.id) AS touches FROM vistalou.mots m WHERE m.eleve = e.id) m),"
        " 'archives', (SELECT coalesce(json_agg(row_to_json(m) ORDER BY m.debut), '[]') FROM"
        "   (SELECT m.*, (SELECT coalesce(json_agg(json_build_array(t.ordre, t.temps, t.tapee,"
        "     t.attendue, t.juste) ORDER BY t.ordre), '[]') FROM vistalou.archives_touches t"
        "     WHERE t.mot = m.id) AS touches FROM vistalou.archives_mots m WHERE m.eleve = e.id) m))"
        " FROM vistalou.eleves e WHERE e.id = $1 AND e.classe = $2",
        {eleve, int64_t(m_classe)});
    if (!reussit(r.ok()))
        return {};
    // The statement went through, so there is no refusal to report; the condition on the class
    // simply matched no pupil.
    if (r.lignes() != 1) {
        m_erreur = QStringLiteral("Cet élève n'est pas dans la classe.");
        return {};
    }
    // Indented, for a person who reads what is kept about a child.
    return QJsonDocument::fromJson(r.texte(0, 0).toUtf8()).toJson(QJsonDocument::Indented);
}

// Only reads, so it serves as the dry run and also as the count inside finAnnee's transaction.
// Keys are counted by a subquery per word: a join would count a word of five keys five times.
std::optional<FinAnnee> Classe::compteFinAnnee(int annee)
{
    const Periode p = anneeScolaire(annee);
    const pg::Resultat r = m_c->execute(
        "SELECT count(DISTINCT m.eleve), count(*),"
        " coalesce(sum((SELECT count(*) FROM vistalou.touches t WHERE t.mot = m.id)), 0)"
        " FROM vistalou.mots m JOIN vistalou.eleves e ON e.id = m.eleve"
        " WHERE e.classe = $1 AND m.jour BETWEEN $2 AND $3",
        {int64_t(m_classe), du(p), au(p)});
    // The aggregates give one row even when nothing matches, so a year without words returns
    // zeros, and nullopt means a failure.
    if (!reussit(r.ok() && r.lignes() == 1))
        return std::nullopt;
    return FinAnnee{int(r.entier(0, 0)), r.entier(0, 1), r.entier(0, 2)};
}

// Counts, copies to the archive when asked, then deletes, all in one transaction: a failure at any
// step leaves both the live tables and the archive as they were.
std::optional<FinAnnee> Classe::finAnnee(int annee, SortAnnee sort)
{
    const Periode p = anneeScolaire(annee);
    // The four values go to every statement, and PostgreSQL refuses a parameter the statement does
    // not mention. The test $4::int IS NOT NULL, true for any year, is there to mention it and
    // give it a type.
    const QList<pg::Valeur> v{int64_t(m_classe), du(p), au(p), int64_t(annee)};
    // The count and the move in one transaction: what is told is what went.
    bool ok = m_c->commande("BEGIN ISOLATION LEVEL REPEATABLE READ");
    const std::optional<FinAnnee> compte = ok ? compteFinAnnee(annee) : std::nullopt;
    ok = ok && compte;
    // Used by the count's followers on mots, which must name that table m and keep $1 to $3 as
    // class, first day and last day.
    const char *const annee_ = "m.eleve IN (SELECT id FROM vistalou.eleves WHERE classe = $1)"
                               " AND m.jour BETWEEN $2 AND $3";
    // Must come before the deletion, as the keys are found by joining their words in the live
    // table. SELECT $4, m.* fills by position: archives_mots needs the year first, then the
    // columns of mots in the same order, and a column added to one must be added to the other. The
    // same goes for touches and its archive.
    if (ok && sort == SortAnnee::Archiver) {
        ok = m_c->execute((QByteArrayLiteral("INSERT INTO vistalou.archives_mots SELECT $4, m.*"
                                             " FROM vistalou.mots m WHERE ") + annee_).constData(), v).ok()
             && m_c->execute((QByteArrayLiteral("INSERT INTO vistalou.archives_touches SELECT t.*"
                                                " FROM vistalou.touches t JOIN vistalou.mots m"
                                                " ON m.id = t.mot WHERE $4::int IS NOT NULL AND ")
                              + annee_).constData(), v).ok();
    }
    // The year's wrong keys as counted go with them.
    ok = ok && m_c->execute((QByteArrayLiteral("DELETE FROM vistalou.mots m WHERE $4::int IS NOT NULL AND ")
                             + annee_).constData(), v).ok()
         && m_c->execute("DELETE FROM vistalou.confusions c WHERE $4::int IS NOT NULL AND c.eleve IN"
                         " (SELECT id FROM vistalou.eleves WHERE classe = $1) AND c.jour BETWEEN $2 AND $3",
                         v).ok();
    // Success includes the COMMIT itself, so the figures are returned only for rows that have
    // really left the live tables.
    ok = reussit(ok && m_c->commande("COMMIT"));
    if (!ok)
        m_c->commande("ROLLBACK");
    return ok ? compte : std::nullopt;
}

} // namespace classe
