// The teacher's class notebook on a synthetic school: 10 classes of 30 pupils who played five
// school years, about three sessions a week of about fifteen words, with their keys, written
// by the server itself (INSERT ... SELECT on generate_series). Then, as a teacher's role (row
// security in force): the class page for each span, a pupil's copy for the family notebook,
// and the games' writes of words while the teacher browses. Qt Core only.
//
// CLASSES and ELEVES change the school's size, TOURS the rounds measured (7 by default).

#include "ServeurPg.h"

#include "journal/Classe.h"
#include "journal/Pg.h"
#include "journal/Questions.h"
#include "journal/SchemaEcole.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The final size query in main() spells this database name out again, so a new name has to be
// changed there too.
constexpr const char *kBase = "ecole";
// Goes between plain quotes in the CREATE ROLE statements and unquoted into the EXPLIQUE
// connection string, so it must hold no quote, space or backslash.
constexpr const char *kPasse = "mot-de-passe-du-banc";
// Fixed, so that the spans cover the same generated rows whatever day the bench runs. The same day
// stands as the number 20260304 in ecritMot()'s INSERT; change both together.
const QDate kAujourdhui(2026, 3, 4);

// An unset or unreadable variable reads as 0, and 0 or a negative count gives the default:
// CLASSES=0 still makes 10 classes.
int nombre(const char *variable, int parDefaut)
{
    const int n = qEnvironmentVariableIntValue(variable);
    return n > 0 ? n : parDefaut;
}

struct Serie {
    std::vector<double> ms;
    void ajoute(double v) { ms.push_back(v); }
    // The value at index q * n, rounded down, of a sorted copy, held to the last one. With 7
    // rounds the median is index 3, and both p95 (6.65) and max (7, held to 6) give index 6, the
    // slowest round. An empty series gives 0.
    double rang(double q) const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    }
    // The target is compared with the median alone, and a cible of 0 prints no verdict. Missing it
    // changes the printed line, not the program's exit code.
    void affiche(const char *nom, double cible = 0) const
    {
        std::printf("%-44s median %8.1f ms   p95 %8.1f ms   max %8.1f ms%s\n", nom, rang(0.5),
                    rang(0.95), rang(1.0),
                    cible > 0 ? (rang(0.5) <= cible ? "   (target met)" : "   (over target)") : "");
    }
};

// Tells a failure at once, with the first 300 characters of the request, so callers only have to
// stop on false.
bool sql(pg::Connexion &c, const QString &requete)
{
    if (c.commande(requete.toUtf8().constData()))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(requete.left(300)), qPrintable(c.erreur()));
    return false;
}

// The classes, their games' and teachers' roles, and their pupils.
bool classes(pg::Connexion &c, int nClasses, int nEleves)
{
    for (int i = 0; i < nClasses; ++i) {
        const QString code = QStringLiteral("classe_%1").arg(i);
        // IN ROLE needs the two group roles to exist already, hence the schema installed before
        // this runs. The maitres row ties maitre_N to class N alone, which maitre() checks later.
        // The first arg() call fills %1 and %2 together; the next two fill %3, then %4.
        if (!sql(c, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE vistalou_jeux;"
                                   " CREATE ROLE maitre_%3 LOGIN PASSWORD '%2' IN ROLE vistalou_maitres;"
                                   " INSERT INTO vistalou.classes (code, nom, role_jeux)"
                                   " VALUES ('%4', 'Classe %3', '%1');"
                                   " INSERT INTO vistalou.maitres SELECT 'maitre_%3', id FROM"
                                   " vistalou.classes WHERE code = '%4'")
                            .arg(schemaEcole::roleJeux(code), kPasse).arg(i).arg(code)))
            return false;
    }
    // The cross join gives each class its own full set: with 30 pupils, n runs from 0 to 29 in
    // each of them.
    return sql(c, QStringLiteral("INSERT INTO vistalou.eleves (classe, prenom, image, ordre)"
                                 " SELECT c.id, 'Élève ' || n, n % 600, n FROM vistalou.classes c,"
                                 " generate_series(0, %1) n").arg(nEleves - 1));
}

// Five school years of turns: Monday, Tuesday and Thursday from September to June, a session
// missed one time in ten, 10 to 20 words a session, each 20 s to 2 min; the exercise rises
// with the years; a word of five to eight letters, a wrong key one time in four or so, mostly
// among a few pairs that children confuse.
bool tours(pg::Connexion &c)
{
    QElapsedTimer t;
    t.start();
    // The terms multiplied by 0 tie each LATERAL part to its outer row; without them PostgreSQL
    // may evaluate random() once and reuse the draw for many pupils or words. The exercise is 1
    // plus whole 365-day years since September 2021, plus 1 three times in ten, at most 6: on 4
    // March 2026, 1645 days in, it is 5 or 6. With the default sizes this makes some 2.6 million
    // words.
    const bool ok = sql(c, QStringLiteral(
        "INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier, fin, num_mot,"
        " nom, image, exercice, lettrage, taille_mini, taille_maxi, accents, traits, repris, aides,"
        " erreurs, fausses, complet, issue, serie)"
        " SELECT gen_random_uuid(), e.id, 'poste-' || (e.id % 8), 1, s.debut + w * 70000,"
        "  to_char(s.d, 'YYYYMMDD')::int, s.debut + w * 70000 + s.duree, s.debut + w * 70000 + s.duree,"
        "  s.num, 'mot ' || s.num, 'image' || s.num,"
        "  least(6, 1 + (s.d - date '2021-09-01') / 365 + (random() < 0.3)::int), 0, 3, 8, 1, 0, 0,"
        "  (random() < 0.1)::int, s.fausses, s.fausses,"
        "  CASE WHEN random() < 0.85 THEN s.debut + w * 70000 + s.duree END, 1 + (random() * 5)::int, NULL"
        " FROM vistalou.eleves e"
        " CROSS JOIN generate_series(date '2021-09-01', date '2026-06-30', interval '1 day') g(jour)"
        " CROSS JOIN LATERAL (SELECT g.jour::date AS d,"
        "  ((extract(epoch FROM g.jour + time '09:00') + e.id % 300 * 60) * 1000)::bigint AS debut"
        "  WHERE random() < 0.9 + 0 * e.id) j"
        " CROSS JOIN LATERAL generate_series(1, 10 + (random() * 10)::int + 0 * j.debut) w"
        " CROSS JOIN LATERAL (SELECT j.d, j.debut, (20000 + random() * 100000)::bigint AS duree,"
        "  1 + (random() * 606)::int + w * 0 AS num,"
        "  (CASE WHEN random() < 0.75 THEN 0 ELSE 1 + (random() * 2)::int END) + w * 0 AS fausses) s"
        " WHERE extract(isodow FROM g.jour) IN (1, 2, 4) AND extract(month FROM g.jour) NOT IN (7, 8)"));
    // restart() returns the time so far and sets the clock back to zero, so the next figure covers
    // the keys alone.
    std::printf("words generated                               %8lld ms\n", t.restart());
    // The wrong keys first, then the letters of the word, each shown.
    const bool touches = ok && sql(c, QStringLiteral(
        "INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste)"
        " SELECT m.id, k, m.debut + k * 1500, CASE WHEN k <= m.fausses THEN p.t ELSE p.a END, p.a,"
        "  (k > m.fausses)::int"
        " FROM vistalou.mots m CROSS JOIN LATERAL generate_series(1, m.fausses + 5 + m.num_mot % 4) k"
        " CROSS JOIN LATERAL (SELECT (ARRAY[98, 100, 112, 113, 109, 110, 117, 110])[1 + (m.num_mot + k) % 8] AS a,"
        "  (ARRAY[100, 98, 113, 112, 110, 109, 110, 117])[1 + (m.num_mot + k) % 8] AS t) p"));
    std::printf("keys generated                                %8lld ms\n", t.restart());
    // Gives the planner statistics on the rows just inserted, so the pages are not timed on plans
    // made blind. PostgreSQL refuses VACUUM inside a transaction block, so it goes in a call of
    // its own.
    return touches && sql(c, QStringLiteral("VACUUM ANALYZE"));
}

// Connects as the teacher of class i, through the service file that main() must have named in
// PGSERVICEFILE beforehand. Any failure ends the program.
classe::Classe maitre(const QString &service, int i)
{
    QString erreur;
    classe::Connexions limite;
    std::optional<classe::Classe> c = classe::Classe::connecte(
        service, QStringLiteral("maitre_%1").arg(i), QString::fromLatin1(kPasse), erreur, limite);
    if (!c)
        qFatal("%s", qPrintable(erreur));
    const QList<classe::ClasseInfo> liste = c->classes();
    // Exactly one class must be visible, the one classes() gave this teacher: seeing more would
    // mean that row security is not limiting the role. The size is tested first, so liste[0] is
    // read only when it exists.
    if (liste.size() != 1 || !c->choisisClasse(liste[0].id))
        qFatal("maitre_%d: %s", i, qPrintable(c->erreur()));
    // *c is not a plain local variable, so without the move the return would ask for a copy of the
    // connected object.
    return std::move(*c);
}

// The first round counts like the others, with no warm-up left out. Here the parameter hides the
// function tours().
void pages(classe::Classe &c, int tours)
{
    using classe::Etendue;
    for (const auto &[nom, etendue] : {std::pair{"class page, this week", Etendue::Semaine},
                                       std::pair{"class page, last 30 days", Etendue::TrenteJours},
                                       std::pair{"class page, school year", Etendue::AnneeScolaire}}) {
        Serie s;
        for (int i = 0; i < tours; ++i) {
            QElapsedTimer t;
            t.start();
            const classe::Apercu a = c.apercu(classe::periode(etendue, kAujourdhui), kAujourdhui);
            s.ajoute(t.nsecsElapsed() / 1e6);
            // Checked after the time is taken, so the check costs nothing in the figure; a failed
            // or empty page stops the bench rather than pass for a fast one.
            if (!c.erreur().isEmpty() || a.eleves.isEmpty())
                qFatal("%s", qPrintable(c.erreur()));
        }
        s.affiche(nom, 300);
    }
}

void copies(classe::Classe &c, int tours)
{
    const QList<journal::Enfant> eleves = c.eleves();
    for (const auto &[nom, p] : {std::pair{"pupil's copy, school year", classe::anneeScolaire(2025)},
                                 std::pair{"pupil's copy, five years", journal::Periode{QDate(2021, 9, 1), kAujourdhui}}}) {
        Serie s;
        qint64 octets = 0;
        for (int i = 0; i < tours; ++i) {
            // A new folder each round, so that each copy creates its file afresh; it is deleted at
            // the end of the round, so the size has to be read before then.
            QTemporaryDir dossier;
            const QString chemin = dossier.filePath(QStringLiteral("copie.sqlite"));
            QElapsedTimer t;
            t.start();
            // Goes round the pupils, so that the rounds do not all reread the same rows: 7 rounds
            // on 30 pupils copy the first seven.
            if (!c.copiePourCarnet(eleves[i % eleves.size()].id, p, chemin))
                qFatal("%s", qPrintable(c.erreur()));
            s.ajoute(t.nsecsElapsed() / 1e6);
            // Overwritten each round: the size printed is that of the last pupil copied.
            octets = QFileInfo(chemin).size();
        }
        s.affiche(nom, 100);
        std::printf("  its file: %lld kB\n", octets / 1024);
    }
}

// A game's word as a school computer sends it: the update that finds nothing, the row, its
// keys, in one transaction.
double ecritMot(pg::Connexion &jeu, int64_t eleve, int64_t &horloge)
{
    QElapsedTimer t;
    t.start();
    // A fresh random id, so the UPDATE below matches no row and the INSERT does write one.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The caller's clock moves on a minute per word, so successive words do not share a start
    // time.
    horloge += 60000;
    const QString cle = id;
    // The chain stops at the first command that fails, and qFatal then ends the program before any
    // COMMIT. The time returned includes the COMMIT's answer.
    bool ok = jeu.commande("BEGIN")
        && jeu.commande("UPDATE vistalou.mots SET change = $2 WHERE id = $1 AND change < $2",
                        {cle, int64_t(2)})
        && jeu.commande("INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier,"
                        " fin, num_mot, nom, image, exercice, lettrage, taille_mini, taille_maxi,"
                        " accents, traits, repris, aides, erreurs, fausses, complet, issue, serie)"
                        " VALUES ($1, $2, 'banc', 2, $3, 20260304, $3, $3, 12, 'chat', 'chat', 3, 0,"
                        " 3, 8, 1, 0, 0, 0, 0, 0, $3, 1, NULL) ON CONFLICT DO NOTHING",
                        {cle, eleve, horloge})
        && jeu.commande("INSERT INTO vistalou.touches SELECT $1::uuid, k, $2::bigint + k, 99, 99, 1"
                        " FROM generate_series(1, 6) k ON CONFLICT DO NOTHING", {cle, horloge})
        && jeu.commande("COMMIT");
    if (!ok)
        qFatal("game's write: %s", qPrintable(jeu.erreur()));
    return t.nsecsElapsed() / 1e6;
}

// Times the same write twice, alone and then against a thread that reads class pages without
// pause, so that the two lines printed can be compared.
void ecrituresPendantLaLecture(ServeurPg &serveur, classe::Classe &c, int tours)
{
    pg::Connexion jeu;
    if (!jeu.ouvre(serveur.conninfo(kBase, schemaEcole::roleJeux(QStringLiteral("classe_0")),
                                    QStringLiteral("password=") + pg::cite(kPasse))))
        qFatal("%s", qPrintable(jeu.erreur()));
    // Read before the thread starts: from there until join(), only the reader uses c, while this
    // thread keeps to its own connection, jeu.
    const int64_t eleve = c.eleves().first().id;
    int64_t horloge = QDateTime(kAujourdhui, QTime(9, 0)).toMSecsSinceEpoch();
    Serie seul, pendant;
    for (int i = 0; i < 200; ++i)
        seul.ajoute(ecritMot(jeu, eleve, horloge));
    seul.affiche("game's word written, nobody browsing");
    std::atomic<bool> fini{false};
    std::atomic<int> pagesLues{0};
    std::thread lecteur([&] {
        while (!fini.load()) {
            c.apercu(classe::periode(classe::Etendue::AnneeScolaire, kAujourdhui), kAujourdhui);
            ++pagesLues;
        }
    });
    QElapsedTimer t;
    t.start();
    // Goes on until enough pages are read and 2 s have passed, whichever comes last: 7 pages of
    // 500 ms make it last about 3.5 s, quick pages still 2 s.
    while (pagesLues.load() < tours || t.elapsed() < 2000)
        pendant.ajoute(ecritMot(jeu, eleve, horloge));
    fini = true;
    // The reader finishes the page it is on, so the count printed below is final.
    lecteur.join();
    pendant.affiche("game's word written, the teacher browsing");
    std::printf("  (%d class pages read meanwhile, %zu words written)\n", pagesLues.load(),
                pendant.ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each figure as it comes: the generation takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int nClasses = nombre("CLASSES", 10), nEleves = nombre("ELEVES", 30), nTours = nombre("TOURS", 7);
    ServeurPg serveur(true);
    pg::Connexion admin;
    QString message;
    // Each step needs the one before, and the chain stops at the first failure; the message below
    // joins the three possible error texts.
    if (!serveur.valide() || !serveur.demarre() || !serveur.creeBase(kBase)
        || !admin.ouvre(serveur.conninfo(kBase))
        || schemaEcole::installe(admin, message) != schemaEcole::Resultat::Pret) {
        std::fprintf(stderr, "%s%s%s\n", qPrintable(serveur.erreur()), qPrintable(admin.erreur()),
                     qPrintable(message));
        return 1;
    }
    const QString services = serveur.ecritServices(
        {{QStringLiteral("ecole"), {{"host", serveur.dossierSocket()}, {"port", QString::number(serveur.port())},
                                    {"dbname", kBase}}}});
    // libpq looks for the service file when it connects, so this has to come before maitre() and
    // the EXPLIQUE connection.
    qputenv("PGSERVICEFILE", services.toUtf8());
    std::printf("school: %d classes of %d pupils, five school years\n", nClasses, nEleves);
    if (!classes(admin, nClasses, nEleves) || !tours(admin))
        return 1;
    std::printf("rows: %s words, %s keys, %s on disk\n",
                qPrintable(serveur.reponse("SELECT count(*) FROM vistalou.mots", kBase)),
                qPrintable(serveur.reponse("SELECT count(*) FROM vistalou.touches", kBase)),
                qPrintable(serveur.reponse("SELECT pg_size_pretty(pg_database_size('ecole'))", kBase)));
    classe::Classe c = maitre(QStringLiteral("ecole"), 0);
    // With EXPLIQUE set, plans are printed instead of measures, under the teacher's role so that
    // they include row security. Requests are separated by a bar, so none may contain one, not
    // even the || operator. ANALYZE really runs them.
    if (qEnvironmentVariableIsSet("EXPLIQUE")) {
        pg::Connexion m;
        m.ouvre(QStringLiteral("service=ecole user=maitre_0 password=") + kPasse);
        m.commande("SET jit = off");
        for (const QByteArray &q : qgetenv("EXPLIQUE").split('|')) {
            const pg::Resultat r = m.execute(("EXPLAIN (ANALYZE) " + q).constData());
            for (int i = 0; i < r.lignes(); ++i)
                std::printf("%s\n", qPrintable(r.texte(i, 0)));
            std::printf("%s\n", qPrintable(m.erreur()));
        }
        return 0;
    }
    pages(c, nTours);
    copies(c, nTours);
    // Last, because it adds words to a pupil of the very class that the two measures above read.
    ecrituresPendantLaLecture(serveur, c, nTours);
    return 0;
}
