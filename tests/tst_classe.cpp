// The teacher's side of the school's server, on a real PostgreSQL server: the class page's
// figures counted by hand on four pupils, the login and its limiter, each role's reach, the
// pupils' import, a pupil's erasure down to the last row, and the end of a school year.

#include "FixturesEcole.h"

#include "journal/Classe.h"
#include "journal/Questions.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace journal;
using namespace classe;

namespace {

// Small letters only: init() puts these names unquoted into CREATE ROLE, where PostgreSQL folds
// capitals, and as quoted text into vistalou.maitres. With a capital the two would differ.
constexpr const char *kMaitreA = "maitre_a";
constexpr const char *kMaitreB = "maitre_b";
constexpr const char *kPasseA = "craie-verte-12";
constexpr const char *kPasseB = "tableau-noir-7";
// A Wednesday of the school year 2025-2026: its week began on Monday 2 March.
const QDate kAujourdhui(2026, 3, 4);

// A key typed: what was expected and what was typed.
struct Frappe {
    // The expected letter comes first: {u'b', u'd'} is a d typed where a b was wanted. mot()
    // writes the row the other way round, typed before expected.
    char16_t attendue;
    char16_t tapee;
};

// Every table that holds a pupil's rows, with the column that names them.
const QList<QPair<QString, QString>> kTablesEleve = {
    {"eleves", "id"}, {"options", "eleve"}, {"listes", "eleve"}, {"mots", "eleve"},
    {"touches", "(SELECT eleve FROM vistalou.mots m WHERE m.id = mot)"},
    {"confusions", "eleve"}, {"presences", "eleve"}, {"parties_ecartees", "eleve"},
    {"archives_mots", "eleve"},
    {"archives_touches", "(SELECT eleve FROM vistalou.archives_mots m WHERE m.id = mot)"}};

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one. So each test starts from the same five pupils and eight words and may change
// them freely; no test can count on what another one left.
class TestClasse : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laPageDeLaClasse();
    void lesPeriodes();
    void laCopiePourLeCarnetDeLaFamille();
    void laConnexion();
    void cinqEssaisManquesPuisUneMinute();
    void chaqueRoleASaPortee();
    void lesEleves();
    void lesListesEtLesMots();
    void importeCsv_data();
    void importeCsv();
    void unFichierQuiNEstPasUnTableau_data();
    void unFichierQuiNEstPasUnTableau();
    void retireNeLaisseRienDeLEleve();
    void exporteEtDonneesEleve();
    void laFinDeLAnnee();

private:
    // A word played, written to the server as the games write it, with its keys.
    void mot(IdEnfant eleve, const QDateTime &debut, int secondes, int num, const QString &nom,
             int exercice, bool complet, int aides = 0, const QList<Frappe> &fausses = {});
    Classe connecte(const char *role, const char *passe);
    // colonne goes into the SQL as it stands, so it may be an expression or the start of a longer
    // condition, not just a column name.
    int64_t compte(const QString &table, const QString &colonne, IdEnfant eleve);

    std::unique_ptr<Ecole> m_ecole;
    // Unlike m_ecole, this folder lives as long as the test object, through all the tests, so a
    // file name used in one test must not be used in another.
    QTemporaryDir m_dossier;
    int m_cpA = 0, m_ce1 = 0;
    IdEnfant m_lea = 0, m_tom = 0, m_ines = 0, m_hugo = 0, m_zoe = 0;
};

// One statement writes both the word and its keys: the WITH part inserts the word and hands its
// new id to the outer INSERT, which pairs it with the list of keys. Tom's bateau, with two wrong
// keys, gives one row in mots and three in touches, numbered 0, 1 and 2 and timed one millisecond
// apart from debut. nom is pasted between quotes, so it must hold no apostrophe and no percent
// sign.
void TestClasse::mot(IdEnfant eleve, const QDateTime &debut, int secondes, int num,
                     const QString &nom, int exercice, bool complet, int aides,
                     const QList<Frappe> &fausses)
{
    // The times go in as milliseconds, but jour as the date written as a number: a word begun on 2
    // March 2026 has jour 20260302.
    const qint64 t0 = debut.toMSecsSinceEpoch();
    const qint64 fin = t0 + qint64(secondes) * 1000;
    // A word not finished still has a fin in its dernier and fin columns; what marks it is complet
    // at NULL and issue at 5 instead of 1. The number of wrong keys fills both erreurs and
    // fausses.
    QString sql = QStringLiteral(
        "WITH m AS (INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier, fin,"
        " num_mot, nom, image, exercice, lettrage, taille_mini, taille_maxi, accents, traits,"
        " repris, aides, erreurs, fausses, complet, issue, serie) VALUES (gen_random_uuid(), %1,"
        " 'poste-1', 1, %2, %3, %4, %4, %5, '%6', '%6', %7, 0, 3, 8, 1, 0, 0, %8, %9, %9, %10, %11,"
        " NULL) RETURNING id) INSERT INTO vistalou.touches SELECT m.id, k.o, %2 + k.o, k.t, k.a,"
        " k.j FROM m, (VALUES (0, 0, 0, 1)")
                      .arg(eleve).arg(t0).arg(debut.date().toString(QStringLiteral("yyyyMMdd")))
                      .arg(fin).arg(num).arg(nom).arg(exercice).arg(aides).arg(fausses.size())
                      .arg(complet ? QString::number(fin) : QStringLiteral("NULL"))
                      .arg(complet ? 1 : 5);
    // One right key first, then the wrong ones.
    for (int i = 0; i < fausses.size(); ++i)
        sql += QStringLiteral(", (%1, %2, %3, 0)").arg(i + 1).arg(int(fausses[i].tapee))
                   .arg(int(fausses[i].attendue));
    // RETURNING 1 gives the statement something to answer, so that an empty answer can be taken as
    // a failed write.
    sql += QStringLiteral(") AS k (o, t, a, j) RETURNING 1");
    // A failed check returns from mot() only: the test is marked as failed, but its caller goes
    // on.
    QVERIFY(!m_ecole->sql(sql).isEmpty());
}

// For logins that must succeed. Each call has its own limiter, so the tries of one login never
// count against another; the tests about refusals call Classe::connecte themselves.
Classe TestClasse::connecte(const char *role, const char *passe)
{
    QString erreur;
    Connexions limite;
    std::optional<Classe> c = Classe::connecte(QString::fromLatin1(Ecole::kService),
                                               QString::fromLatin1(role),
                                               QString::fromLatin1(passe), erreur, limite);
    // QVERIFY returns without a value and cannot be used in a function that must return a Classe,
    // so a failed login ends the whole run with its reason.
    if (!c)
        qFatal("%s: %s", role, qPrintable(erreur));
    return std::move(*c);
}

// Counts through m_ecole rather than through a teacher's login, so it sees the rows of both
// classes, also those a teacher cannot reach. The pupil's id closes the condition, which is why
// colonne must end with what the id is compared to.
int64_t TestClasse::compte(const QString &table, const QString &colonne, IdEnfant eleve)
{
    return m_ecole->sql(QStringLiteral("SELECT count(*) FROM vistalou.%1 WHERE %2 = %3")
                            .arg(table, colonne).arg(eleve)).toLongLong();
}

void TestClasse::init()
{
    m_ecole = std::make_unique<Ecole>();
    // Comes before any query. When init() fails, Qt Test skips the test function, so no test runs
    // against a server that did not start.
    if (!m_ecole->erreur().isEmpty())
        QFAIL(qPrintable(m_ecole->erreur()));
    // The classes' ids are looked up by code rather than written down; the tests compare with
    // these and never with a fixed number.
    m_cpA = m_ecole->sql(QStringLiteral("SELECT id FROM vistalou.classes WHERE code = 'cp_a'")).toInt();
    m_ce1 = m_ecole->sql(QStringLiteral("SELECT id FROM vistalou.classes WHERE code = 'ce1'")).toInt();
    // A teacher needs both halves: a login that is a member of vistalou_maitres, and a row in
    // maitres that ties it to a class. Teacher A gets cp_a and teacher B gets ce1; some tests add
    // a second row to give A both.
    m_ecole->sql(QStringLiteral(
        "CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE vistalou_maitres;"
        " CREATE ROLE %3 LOGIN PASSWORD '%4' IN ROLE vistalou_maitres;"
        " INSERT INTO vistalou.maitres VALUES ('%1', %5), ('%3', %6)")
                     .arg(kMaitreA, kPasseA, kMaitreB, kPasseB).arg(m_cpA).arg(m_ce1));
    // The last number is the pupil's place in the class. cp_a uses 0 to 3, so the next pupil added
    // gets 4, as lesEleves() checks.
    m_lea = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Léa"), 12, 0);
    m_tom = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Tom"), 40, 1);
    m_ines = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Inès"), 3, 2);
    m_hugo = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Hugo"), 9, 3);
    m_zoe = m_ecole->ajouteEleve(QStringLiteral("ce1"), QStringLiteral("Zoé"), 7, 0);
    QVERIFY(m_lea && m_tom && m_ines && m_hugo && m_zoe);
    // Puts a month in the school year 2025-2026: from September on it is 2025, before that 2026.
    // t(10, 1, 9) is 1 October 2025 and t(3, 2, 9) is 2 March 2026.
    const auto t = [](int mois, int jour, int h, int m = 0) {
        return QDateTime(QDate(mois >= 9 ? 2025 : 2026, mois, jour), QTime(h, m));
    };
    // Léa: this week, a clean word and one left on the screen (its time capped at 5 minutes)
    // with a d for a b; in February a word not finished; last school year, one word.
    mot(m_lea, t(3, 2, 9), 60, 12, QStringLiteral("chat"), 3, true);
    mot(m_lea, t(3, 2, 9, 5), 400, 20, QStringLiteral("bateau"), 4, true, 0, {{u'b', u'd'}});
    mot(m_lea, t(2, 10, 10), 30, 12, QStringLiteral("chat"), 2, false);
    // Written without t(), which would put June in 2026. This date belongs to the school year
    // 2024, the one the archiving and erasing tests use as "another year".
    mot(m_lea, QDateTime(QDate(2025, 6, 1), QTime(9, 0)), 50, 30, QStringLiteral("lune"), 1, true);
    // Tom: this week two d for b and a hint; in October a word.
    mot(m_tom, t(3, 3, 14), 90, 20, QStringLiteral("bateau"), 5, true, 1, {{u'b', u'd'}, {u'b', u'd'}});
    mot(m_tom, t(10, 1, 9), 100, 30, QStringLiteral("lune"), 1, true);
    // Inès: in February, a p for a b. Hugo has not played. Zoé is of another class.
    mot(m_ines, t(2, 20, 11), 120, 20, QStringLiteral("bateau"), 3, true, 0, {{u'b', u'p'}});
    // Zoé's mistakes are the same as the others' on purpose: if they leaked into the page of cp_a,
    // d for b would be counted 6 times instead of 3 and bateau missed 4 times instead of 3.
    mot(m_zoe, t(3, 3, 10), 200, 20, QStringLiteral("bateau"), 6, true, 2,
        {{u'b', u'd'}, {u'b', u'd'}, {u'b', u'd'}});
}

// The logins the tests open are local to them, so they are closed before the server goes away
// here.
void TestClasse::cleanup() { m_ecole.reset(); }

// Every figure of the page against the fixture counted by hand, for the school year and the
// week; the other class's pupil and last year's word count nowhere.
void TestClasse::laPageDeLaClasse()
{
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    // The year asked for bounds the figures; the day given beside it decides which week the page
    // calls "this week".
    const Apercu a = c.apercu(anneeScolaire(2025), kAujourdhui);
    QVERIFY2(c.erreur().isEmpty(), qPrintable(c.erreur()));
    QCOMPARE(a.eleves.size(), 4);
    // ligne and vue turn the expected and the real row into the same list of numbers, so one
    // QCOMPARE checks them all. The first name counts only by its length, read as UTF-8 so that
    // Inès is 4 letters and not 5 bytes; its spelling is checked apart, below.
    const auto ligne = [](IdEnfant id, const char *prenom, int jours, int s, int joues, int finis,
                          int ex) {
        return QList<int64_t>{id, jours, s, joues, finis, ex} << QString::fromUtf8(prenom).size();
    };
    const auto vue = [](const LigneEleve &l) {
        return QList<int64_t>{l.eleve, l.joursJoues, l.secondes, l.motsJoues, l.motsFinis,
                              l.exercicePlusHaut} << l.prenom.size();
    };
    // Two days, 2 March and 10 February. The 400 seconds of bateau count for 300, and the
    // unfinished chat adds its 30 seconds and a word played, but no word finished.
    QCOMPARE(vue(a.eleves[0]), ligne(m_lea, "Léa", 2, 60 + 300 + 30, 3, 2, 4));
    QCOMPARE(vue(a.eleves[1]), ligne(m_tom, "Tom", 2, 90 + 100, 2, 2, 5));
    QCOMPARE(vue(a.eleves[2]), ligne(m_ines, "Inès", 1, 120, 1, 1, 3));
    // A pupil without a single word still has a row, filled with zeros.
    QCOMPARE(vue(a.eleves[3]), ligne(m_hugo, "Hugo", 0, 0, 0, 0, 0));
    QCOMPARE(a.eleves[2].prenom, QStringLiteral("Inès"));
    // Inès played in February and counts in the year's figures, yet is listed here: this list
    // follows the week of kAujourdhui even when the page covers the whole year.
    QCOMPARE(a.pasJoueSemaine, (QList<IdEnfant>{m_ines, m_hugo}));

    QCOMPARE(a.motsRates.size(), 1);
    QCOMPARE(a.motsRates[0].nom, QStringLiteral("bateau"));
    // Counted by turns, not by keys: Tom's two wrong keys and his hint make one missed turn. Léa's
    // unfinished chat, without a wrong key or a hint, is not counted as missed.
    QCOMPARE(a.motsRates[0].rates, 3);
    QCOMPARE(a.motsRates[0].joues, 3);
    QCOMPARE(a.motsRates[0].eleves, (QList<Concerne>{{m_lea, 1}, {m_tom, 1}, {m_ines, 1}}));

    QCOMPARE(a.lettres.size(), 2);
    QCOMPARE(a.lettres[0].attendue, U'b');
    QCOMPARE(a.lettres[0].tapee, U'd');
    // Here each wrong key counts: one from Léa and two from Tom. That is why Tom comes before Léa
    // in this list, while the list of the missed word has them level.
    QCOMPARE(a.lettres[0].fois, 3);
    QCOMPARE(a.lettres[0].eleves, (QList<Concerne>{{m_tom, 2}, {m_lea, 1}}));
    QCOMPARE(a.lettres[1].tapee, U'p');
    QCOMPARE(a.lettres[1].eleves, (QList<Concerne>{{m_ines, 1}}));
    // The two "2 élèves" come from different figures: the first are Tom and Léa, who typed d for
    // b, the second Inès and Hugo, who have not played this week.
    QCOMPARE(a.conseil, QStringLiteral("« d » est souvent tapé à la place de « b » (3 fois,"
                                       " 2 élèves) : un moment sur ces deux lettres aiderait la"
                                       " classe. 2 élèves n'ont pas encore joué cette semaine."));

    // The same page for the week from Monday 2 March: Léa keeps 60 + 300 seconds, Inès falls to
    // zero, and her p for b leaves the letters with only one pair.
    const Apercu semaine = c.apercu(periode(Etendue::Semaine, kAujourdhui), kAujourdhui);
    QCOMPARE(vue(semaine.eleves[0]), ligne(m_lea, "Léa", 1, 360, 2, 2, 4));
    QCOMPARE(vue(semaine.eleves[1]), ligne(m_tom, "Tom", 1, 90, 1, 1, 5));
    QCOMPARE(semaine.eleves[2].motsJoues, 0);
    QCOMPARE(semaine.motsRates[0].eleves, (QList<Concerne>{{m_lea, 1}, {m_tom, 1}}));
    QCOMPARE(semaine.lettres.size(), 1);

    // A quiet class: the sentence says what the figures say, nothing more.
    Apercu calme;
    // conseil() needs nothing but the figures it is given, so these are made by hand and no server
    // is asked.
    calme.eleves = {LigneEleve{m_lea, "Léa", 1, 1, 60, 4, 4, 3}};
    calme.motsRates.clear();
    QCOMPARE(conseil(calme), QStringLiteral("Aucun mot n'a été manqué pendant cette période."));
    // The days, seconds and finished words stay as they were, so it is the words played alone that
    // change the sentence.
    calme.eleves[0].motsJoues = 0;
    QCOMPARE(conseil(calme), QStringLiteral("Personne n'a joué pendant cette période."));
}

void TestClasse::lesPeriodes()
{
    QCOMPARE(periode(Etendue::Semaine, kAujourdhui).du, QDate(2026, 3, 2));
    // 1 March 2026 is a Sunday and ends the week begun on Monday 23 February.
    QCOMPARE(periode(Etendue::Semaine, QDate(2026, 3, 1)).du, QDate(2026, 2, 23));
    // The thirty days include today: 26 days from 3 to 28 February and 4 in March.
    QCOMPARE(periode(Etendue::TrenteJours, kAujourdhui).du, QDate(2026, 2, 3));
    QCOMPARE(periode(Etendue::AnneeScolaire, kAujourdhui).du, QDate(2025, 9, 1));
    // The school year turns on 1 September: that day already opens the new one, and 31 August is
    // still the last day of the old one.
    QCOMPARE(periode(Etendue::AnneeScolaire, QDate(2026, 9, 1)).du, QDate(2026, 9, 1));
    QCOMPARE(periode(Etendue::AnneeScolaire, QDate(2026, 8, 31)).au, QDate(2026, 8, 31));
}

// The pupil's copy is a family journal the family notebook's questions answer on, with the
// same figures as the class page.
void TestClasse::laCopiePourLeCarnetDeLaFamille()
{
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    m_ecole->sql(QStringLiteral("INSERT INTO vistalou.options VALUES (%1, false, true, 2)").arg(m_lea));
    const QString chemin = m_dossier.filePath(QStringLiteral("lea.sqlite"));
    QVERIFY2(c.copiePourCarnet(m_lea, anneeScolaire(2025), chemin), qPrintable(c.erreur()));
    // Never over a file that is there.
    QVERIFY(!c.copiePourCarnet(m_lea, anneeScolaire(2025), chemin));
    QuestionsJournal q(chemin);
    QVERIFY(q.ouverte());
    const QList<Enfant> enfants = q.enfants();
    QCOMPARE(enfants.size(), 1);
    QCOMPARE(enfants[0].id, m_lea);
    QCOMPARE(enfants[0].prenom, QStringLiteral("Léa"));
    QCOMPARE(enfants[0].image, 12);
    // Wide enough that only the copy can limit the figures. Had the word of June 2025 been copied
    // too, there would be 3 days, 4 words and 440 seconds.
    const Periode tout{QDate(2000, 1, 1), QDate(2100, 1, 1)};
    const Resume r = q.resume(m_lea, tout);
    QCOMPARE(r.joursJoues, 2);
    QCOMPARE(r.secondes, 390);
    QCOMPARE(r.motsJoues, 3);
    QCOMPARE(r.motsFinis, 2);
    QCOMPARE(q.lettresConfondues(m_lea, tout), (QList<Confusion>{{U'b', U'd', 1}}));
    const QList<MotDifficile> difficiles = q.motsDifficiles(m_lea, tout);
    QCOMPARE(difficiles.size(), 1);
    QCOMPARE(difficiles[0].nom, QStringLiteral("bateau"));
    QCOMPARE(q.exercices(m_lea, tout).plusHaut, 4);
    // Another class's pupil is not copied, and leaves no file.
    const QString autre = m_dossier.filePath(QStringLiteral("zoe.sqlite"));
    // Zoé is not in the class chosen, so the copy is refused, and no half-made file may stay
    // behind.
    QVERIFY(!c.copiePourCarnet(m_zoe, anneeScolaire(2025), autre));
    QVERIFY(!QFile::exists(autre));
}

void TestClasse::laConnexion()
{
    QString erreur;
    // One limiter for the whole test. Four logins are refused below, under the five that bring the
    // waiting message, so each erreur is that of the refusal itself.
    Connexions limite;
    const QString service = QString::fromLatin1(Ecole::kService);
    std::optional<Classe> c = Classe::connecte(service, kMaitreA, kPasseA, erreur, limite);
    QVERIFY2(c, qPrintable(erreur));
    QCOMPARE(c->classes(), (QList<ClasseInfo>{{m_cpA, "cp_a", "cp_a", 4}}));
    // Choosing a class fails when the teacher has no row for it in maitres, though the class
    // exists.
    QVERIFY(!c->choisisClasse(m_ce1));
    QVERIFY(c->choisisClasse(m_cpA));

    QVERIFY(!Classe::connecte(service, kMaitreA, kPasseB, erreur, limite));
    QCOMPARE(erreur, QStringLiteral("Identifiant ou mot de passe refusé."));
    // An unknown name gets the same answer as a wrong password, so the message does not tell which
    // accounts exist.
    QVERIFY(!Classe::connecte(service, QStringLiteral("personne"), kPasseA, erreur, limite));
    QCOMPARE(erreur, QStringLiteral("Identifiant ou mot de passe refusé."));
    QVERIFY(!erreur.contains(QLatin1String(kPasseA)));
    // The games' role is no teacher, even with its right password.
    QVERIFY(!Classe::connecte(service, schemaEcole::roleJeux(QStringLiteral("cp_a")),
                              Ecole::kMotDePasse, erreur, limite));
    // This login has its right password, so it gets past the server's check and is turned away for
    // its role; hence another message.
    QCOMPARE(erreur, QStringLiteral("Ce compte n'est pas celui d'un maître."));
    QVERIFY(!Classe::connecte(service, kMaitreA, QString(), erreur, limite));
}

// After five wrong passwords in a row the next try waits a minute, the right password too;
// a minute later it goes through, and a success starts the count again.
void TestClasse::cinqEssaisManquesPuisUneMinute()
{
    // A clock moved by hand, so the minute passes without waiting for it.
    int64_t maintenant = 1000000;
    Connexions limite([&maintenant] { return maintenant; });
    QString erreur;
    const QString service = QString::fromLatin1(Ecole::kService);
    for (int i = 0; i < Connexions::kEssais; ++i) {
        QVERIFY(!Classe::connecte(service, kMaitreA, QStringLiteral("faux"), erreur, limite));
        QCOMPARE(erreur, QStringLiteral("Identifiant ou mot de passe refusé."));
        maintenant += 1000;
    }
    // The right password is refused as well, and the message is the limiter's, not the server's.
    QVERIFY(!Classe::connecte(service, kMaitreA, kPasseA, erreur, limite));
    QCOMPARE(erreur, QStringLiteral("Cinq essais manqués : attendez une minute."));
    // The fifth miss was at 1004000 and the clock now shows 1005000. Adding kAttenteMs - 1001
    // stops one millisecond short of kAttenteMs after that miss, and the next step lands on it
    // exactly. The tries refused in between do not make the wait longer.
    maintenant += Connexions::kAttenteMs - 1000 - 1;
    QVERIFY(!Classe::connecte(service, kMaitreA, kPasseA, erreur, limite));
    maintenant += 1;
    QVERIFY2(Classe::connecte(service, kMaitreA, kPasseA, erreur, limite), qPrintable(erreur));
    // Four misses after a success, one under the limit. If the success had not cleared the earlier
    // five, the right password would be refused here.
    for (int i = 0; i < Connexions::kEssais - 1; ++i)
        QVERIFY(!Classe::connecte(service, kMaitreA, QStringLiteral("faux"), erreur, limite));
    QVERIFY(Classe::connecte(service, kMaitreA, kPasseA, erreur, limite));
}

// Row-level security, whatever the SQL: the teacher of one class reads and changes nothing
// of another, and the games' role never reads the keys.
void TestClasse::chaqueRoleASaPortee()
{
    // A plain connection, without Classe in between: what holds teacher B back here is the server
    // alone.
    pg::Connexion b;
    QVERIFY(b.ouvre(m_ecole->serveur().conninfo(Ecole::kBase, kMaitreB,
                                                 QStringLiteral("password=") + pg::cite(kPasseB))));
    for (const auto &[table, colonne] : kTablesEleve) {
        const QByteArray sql = QStringLiteral("SELECT count(*) FROM vistalou.%1 WHERE %2 IN (%3, %4)")
                                   .arg(table, colonne).arg(m_lea).arg(m_tom).toUtf8();
        // The query itself must succeed: the rules hide the other class's rows without an error,
        // so a count of 0 is the sign that they work.
        const pg::Resultat r = b.execute(sql.constData());
        QVERIFY2(r.ok(), qPrintable(table + r.message()));
        QCOMPARE(r.entier(0, 0), 0);
    }
    QCOMPARE(b.execute("SELECT count(*) FROM vistalou.mots").entier(0, 0), 1);  // Zoé's
    QCOMPARE(b.execute("SELECT count(*) FROM vistalou.classes").entier(0, 0), 1);
    QCOMPARE(b.execute("SELECT count(*) FROM vistalou.maitres").entier(0, 0), 1);
    const QByteArray change = QStringLiteral("UPDATE vistalou.eleves SET prenom = 'X' WHERE id = %1")
                                  .arg(m_lea).toUtf8();
    // A hidden row cannot be matched, so the change goes through without an error and touches
    // nothing.
    QCOMPARE(b.execute(change.constData()).touchees(), 0);
    const QByteArray efface = QStringLiteral("DELETE FROM vistalou.mots WHERE eleve = %1").arg(m_lea).toUtf8();
    QCOMPARE(b.execute(efface.constData()).touchees(), 0);
    // Nor may they put a pupil of theirs in a class that is not theirs.
    const QByteArray vers = QStringLiteral("UPDATE vistalou.eleves SET classe = %1 WHERE id = %2")
                                .arg(m_cpA).arg(m_zoe).toUtf8();
    // Zoé's row is visible to B, so this time the row is found, and it is the new class that is
    // refused, with an error instead of a count of 0.
    QVERIFY(!b.execute(vers.constData()).ok());
    const QByteArray ajout = QStringLiteral("INSERT INTO vistalou.eleves (classe, prenom, image)"
                                            " VALUES (%1, 'Intrus', 1)").arg(m_cpA).toUtf8();
    QVERIFY(!b.execute(ajout.constData()).ok());
    // What a teacher may reach hangs on the rows of maitres, so adding one for oneself must fail,
    // or the other rules would fall with it.
    QVERIFY(!b.commande("INSERT INTO vistalou.maitres VALUES ('maitre_b', 1)"));
    Classe cb = connecte(kMaitreB, kPasseB);
    QVERIFY(!cb.choisisClasse(m_cpA));
    QVERIFY(cb.choisisClasse(m_ce1));
    // Moving a pupil needs both classes to be the teacher's; lesEleves() shows the move that is
    // allowed.
    QVERIFY(!cb.deplace(m_zoe, m_cpA));
    QVERIFY(!cb.retire(m_lea));
    QCOMPARE(compte("eleves", "id", m_lea), 1);

    pg::Connexion jeux;
    QVERIFY(jeux.ouvre(m_ecole->serveur().conninfo(
        Ecole::kBase, schemaEcole::roleJeux(QStringLiteral("cp_a")),
        QStringLiteral("password=") + pg::cite(Ecole::kMotDePasse))));
    // Unlike the teacher, who gets an empty answer, the games' role has no right to read the table
    // at all, so the query fails.
    QVERIFY(!jeux.execute("SELECT count(*) FROM vistalou.touches").ok());
    QCOMPARE(jeux.souci(), pg::Souci::Droits);
    QVERIFY(!jeux.execute("SELECT count(*) FROM vistalou.maitres").ok());
    QVERIFY(!jeux.execute("SELECT count(*) FROM vistalou.archives_mots").ok());
    QVERIFY(!jeux.execute("SELECT count(*) FROM vistalou.confusions").ok());
    // The games still read their class, and their wrong keys are counted for the class page.
    QCOMPARE(jeux.execute("SELECT count(*) FROM vistalou.eleves").entier(0, 0), 4);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY2(jeux.commande("INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, num_mot,"
                           " nom, image, exercice, lettrage, taille_mini, taille_maxi, accents, traits,"
                           " repris, aides, erreurs, fausses) VALUES ($1, $2, 'p', 1, 0, 20260304, 5,"
                           " 'os', 'os', 3, 0, 3, 8, 1, 0, 0, 0, 1, 1)", {id, m_hugo}),
             qPrintable(jeux.erreur()));
    // Two wrong keys, code 122 typed where 115 was expected, then the right one. The role may add
    // keys without being able to read them back.
    QVERIFY2(jeux.commande("INSERT INTO vistalou.touches VALUES ($1, 1, 0, 122, 115, 0),"
                           " ($1, 2, 1, 122, 115, 0), ($1, 3, 2, 115, 115, 1)", {id}),
             qPrintable(jeux.erreur()));
    // The two equal wrong keys make one row in confusions with fois at 2, though the games' role
    // never wrote to that table itself. The end of the condition, "eleve", is compared to Hugo's
    // id.
    QCOMPARE(compte("confusions", "fois = 2 AND attendue = 115 AND tapee = 122 AND eleve", m_hugo), 1);
}

void TestClasse::lesEleves()
{
    Classe c = connecte(kMaitreA, kPasseA);
    // No class chosen: nothing is done anywhere.
    QVERIFY(!c.ajouteEleve(QStringLiteral("Nina"), 5));
    QVERIFY(c.choisisClasse(m_cpA));
    const std::optional<Enfant> nina = c.ajouteEleve(QStringLiteral("  Anne-Sophie "), 5);
    QVERIFY(nina);
    QCOMPARE(nina->prenom, QStringLiteral("Anne-Sophie"));
    QCOMPARE(nina->ordre, 4);
    // A first name may have 30 characters; this one has 31.
    QVERIFY(!c.ajouteEleve(QString(31, u'a'), 5));
    QVERIFY(!c.ajouteEleve(QStringLiteral(" "), 5));
    QVERIFY(!c.ajouteEleve(QStringLiteral("Paul"), -1));
    QVERIFY(c.renomme(nina->id, QStringLiteral("Anaïs")));
    QVERIFY(c.changeImage(nina->id, 77));
    QVERIFY(!c.renomme(m_zoe, QStringLiteral("Anaïs")));
    QCOMPARE(c.erreur(), QStringLiteral("Cet élève n'est pas dans la classe."));
    const QList<Enfant> eleves = c.eleves();
    QCOMPARE(eleves.size(), 5);
    QCOMPARE(eleves.last(), (Enfant{nina->id, QStringLiteral("Anaïs"), 77, 4, false}));
    // A teacher of two classes moves a pupil with everything they played.
    m_ecole->sql(QStringLiteral("INSERT INTO vistalou.maitres VALUES ('%1', %2)").arg(kMaitreA).arg(m_ce1));
    QVERIFY(c.deplace(m_tom, m_ce1));
    QCOMPARE(c.eleves().size(), 4);
    QVERIFY(c.choisisClasse(m_ce1));
    QCOMPARE(c.eleves().size(), 2);
    // Tom's words follow him because they hang on his id, which the move does not change.
    QCOMPARE(compte("mots", "eleve", m_tom), 2);
}

void TestClasse::lesListesEtLesMots()
{
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    // A pupil for whom nothing was saved has the default list.
    QCOMPARE(c.liste(m_lea), ListeMots{});
    const ListeMots animaux{false, {"animaux", "animaux"}, true, {12, 20, 12}};
    QVERIFY(c.changeListe(animaux));
    // Doubles are dropped and the order kept: {12, 20, 12} comes back as {12, 20}. Given without a
    // pupil, the list goes to the whole class; with one, to that pupil only.
    const ListeMots attendue{false, {"animaux"}, true, {12, 20}};
    for (IdEnfant e : {m_lea, m_tom, m_ines, m_hugo})
        QCOMPARE(c.liste(e), attendue);
    QVERIFY(c.changeListe(m_tom, ListeMots{}));
    QCOMPARE(c.liste(m_tom), ListeMots{});
    QCOMPARE(c.liste(m_lea), attendue);
    QVERIFY(!c.changeListe(m_zoe, ListeMots{}));
    QVERIFY(!c.changeListe(ListeMots{false, {}, false, {1000}}));

    const MotAjoute cabane{0, QStringLiteral("cabane"), QByteArray("BM..."), QString()};
    const std::optional<int> n = c.ajouteMot(cabane);
    QVERIFY2(n, qPrintable(c.erreur()));
    // An index of 0 asks for a new one. Added words start at 608, and the next gets 609.
    QCOMPARE(n, 608);
    QCOMPARE(c.ajouteMot({0, QStringLiteral("igloo"), QByteArray("BM"), QStringLiteral("i glou")}), 609);
    QVERIFY(!c.ajouteMot({0, QStringLiteral(" "), QByteArray("BM"), QString()}));
    QVERIFY(!c.ajouteMot({0, QString(65, u'a'), QByteArray("BM"), QString()}));
    QVERIFY(!c.ajouteMot({0, QStringLiteral("vide"), QByteArray(), QString()}));
    QVERIFY(c.modifieMot({608, QStringLiteral("cabanes"), QByteArray("BM2"), QString()}));
    QVERIFY(c.retireMot(609));
    QVERIFY(!c.retireMot(609));
    const QList<MotAjoute> mots = c.motsAjoutes();
    QCOMPARE(mots.size(), 1);
    QCOMPARE(mots[0], (MotAjoute{608, QStringLiteral("cabanes"), QByteArray("BM2"), QString()}));
    // An index once given is not given again while its word's turns remain.
    mot(m_lea, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), 10, 610, QStringLiteral("x"), 1, true);
    QCOMPARE(c.ajouteMot(cabane), 611);
}

void TestClasse::importeCsv_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("prenoms");   // added, in order
    QTest::addColumn<QStringList>("refus");     // the refusals, by line

    // The byte order mark and the heading are passed over without a refusal, and the quotes keep
    // the comma inside the name.
    QTest::newRow("accents et traits d'union")
        << QByteArray("\xEF\xBB\xBFPrénom;Image\r\nJosé;12\r\nMarie-Ève;chat\r\n\"Zoë, la petite\";3\r\n")
        << QStringList{"José", "Marie-Ève", "Zoë, la petite"} << QStringList{};
    // Commas work as well as semicolons. The third column names a class by its code, so Noa goes
    // to ce1, which importeCsv() first gives to teacher A.
    QTest::newRow("virgules et une classe")
        << QByteArray("Noé,chat,cp_a\nNoa,chat,ce1\n")
        << QStringList{"Noé", "Noa"} << QStringList{};
    QTest::newRow("un prénom vide") << QByteArray("Jules;4\n;5\n")
                                    << QStringList{"Jules"} << QStringList{"2: Le prénom est vide."};
    // Names are compared without regard to capitals, both with the class (Léa is there from
    // init()) and with the lines above. The first Jade is still added.
    QTest::newRow("en double")
        << QByteArray("léa;4\nJade;5\nJADE;6\n") << QStringList{"Jade"}
        << QStringList{"1: « léa » est déjà dans la classe.",
                       "3: « JADE » est déjà plus haut dans le fichier."};
    // A number is not passed through the image function, which knows only "chat": 4 is accepted
    // elsewhere as it stands, while 608 is refused.
    QTest::newRow("une image inconnue")
        << QByteArray("Jules;licorne\nLou;608\nMia;\n") << QStringList{}
        << QStringList{"1: Image inconnue : « licorne ».", "2: Image inconnue : « 608 ».",
                       "3: Il manque l'image."};
    QTest::newRow("trop long")
        << (QByteArray(31, 'a') + ";4\n" + QByteArray(30, 'b') + ";4\n")
        << QStringList{QString(30, u'b')} << QStringList{"1: Le prénom a plus de 30 caractères."};
    QTest::newRow("une classe d'un autre")
        << QByteArray("Jules;4;cm2\n") << QStringList{} << QStringList{"1: Classe inconnue : « cm2 »."};
}

// Each line added or refused with its reason; accents and hyphens kept as typed.
void TestClasse::importeCsv()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, prenoms);
    QFETCH(QStringList, refus);
    m_ecole->sql(QStringLiteral("INSERT INTO vistalou.maitres VALUES ('%1', %2)").arg(kMaitreA).arg(m_ce1));
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    const auto image = [](const QString &nom) { return nom == QLatin1String("chat") ? 12 : -1; };
    // The dry run reads everything and adds nobody. It has to come first: after the real import
    // the same names would be refused as already in the class.
    const RapportImport essai = c.importeCsv(contenu, image, true);
    QVERIFY(essai.lu);
    QCOMPARE(essai.ajoutes, 0);
    QCOMPARE(c.eleves().size(), 4);
    const RapportImport r = c.importeCsv(contenu, image);
    QVERIFY2(r.lu, qPrintable(r.erreur));
    QStringList ajoutes, refuses;
    for (const LigneImport &l : r.lignes) {
        if (l.ajoute)
            ajoutes << l.prenom;
        else
            refuses << QStringLiteral("%1: %2").arg(l.numero).arg(l.refus);
    }
    QCOMPARE(ajoutes, prenoms);
    QVERIFY2(refuses == refus, qPrintable(refuses.join(u'|')));
    QCOMPARE(r.ajoutes, prenoms.size());
    QStringList surLeServeur;
    // Looked up by name in all the classes, since one of the rows puts a pupil in ce1.
    for (const QString &p : prenoms)
        surLeServeur << m_ecole->sql(QStringLiteral("SELECT prenom FROM vistalou.eleves WHERE prenom = '%1'")
                                         .arg(QString(p).replace(u'\'', QStringLiteral("''"))));
    QCOMPARE(surLeServeur, prenoms);
}

void TestClasse::unFichierQuiNEstPasUnTableau_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("erreur");
    // The length is given because the bytes contain zeros, where a plain C string would end.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("une image") << png << "Ce fichier n'est pas un tableau CSV.";
    // In UTF-8 the byte E9 must be followed by continuation bytes, and a semicolon is not one, so
    // the text cannot be read.
    QTest::newRow("du Latin-1") << QByteArray("Jos\xe9;12\n") << "Ce fichier n'est pas un tableau CSV.";
    QTest::newRow("une colonne") << QByteArray("Jules\nLou\n")
                                 << "Ce fichier n'est pas un tableau CSV : une ligne par élève, « prénom;image ».";
    QTest::newRow("vide") << QByteArray()
                          << "Ce fichier n'est pas un tableau CSV : une ligne par élève, « prénom;image ».";
    QTest::newRow("10 Mo") << QByteArray(10 * 1024 * 1024, 'a') << "Le fichier dépasse 1 Mo.";
    // The first size over the limit. Being all separators, it would not fail for want of a second
    // column; only its size is wrong.
    QTest::newRow("1 Mo et un octet") << QByteArray(Classe::kOctetsCsvMax + 1, ';')
                                      << "Le fichier dépasse 1 Mo.";
}

void TestClasse::unFichierQuiNEstPasUnTableau()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, erreur);
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    // Any image is accepted, so a refusal can only come from the file. The whole file is turned
    // down at once, with erreur filled and no line reported.
    const RapportImport r = c.importeCsv(contenu, [](const QString &) { return 1; });
    QVERIFY(!r.lu);
    QCOMPARE(r.erreur, erreur);
    QVERIFY(r.lignes.isEmpty());
    QCOMPARE(c.eleves().size(), 4);
}

// Erasing a pupil leaves no row of theirs in any table of the server; the others keep theirs.
void TestClasse::retireNeLaisseRienDeLEleve()
{
    // Fills the tables the games' turns leave empty, so that there is something to erase in each.
    m_ecole->sql(QStringLiteral(
        "INSERT INTO vistalou.options VALUES (%1, true, true, 1);"
        " INSERT INTO vistalou.listes VALUES (%1, false, '[]', true, '[12]');"
        " INSERT INTO vistalou.presences (eleve, poste) VALUES (%1, 'poste-1');"
        " INSERT INTO vistalou.parties_ecartees (eleve, partie, quand, poste, gardee_pour)"
        " VALUES (%1, '\\x00', 1, 'poste-2', 'poste-1')").arg(m_lea));
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    // Archiving 2024 moves Léa's word of June 2025, with its key, into the two archive tables,
    // which would otherwise have no row of hers.
    QVERIFY(c.finAnnee(2024, SortAnnee::Archiver));
    // Without a row in each table beforehand, the zeros checked after the erasure would prove
    // nothing.
    for (const auto &[table, colonne] : kTablesEleve)
        QVERIFY2(compte(table, colonne, m_lea) > 0, qPrintable(table));
    const int64_t motsTom = compte("mots", "eleve", m_tom);
    QVERIFY(c.retire(m_lea));
    for (const auto &[table, colonne] : kTablesEleve)
        QVERIFY2(compte(table, colonne, m_lea) == 0, qPrintable(table));
    QCOMPARE(compte("mots", "eleve", m_tom), motsTom);
    QVERIFY(!c.retire(m_lea));
    QVERIFY(!c.retire(m_zoe));
    QCOMPARE(compte("mots", "eleve", m_zoe), 1);
}

void TestClasse::exporteEtDonneesEleve()
{
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    QBuffer sortie;
    sortie.open(QIODevice::WriteOnly);
    QVERIFY(c.exporteCsv(periode(Etendue::Semaine, kAujourdhui), false, sortie));
    const QList<QByteArray> lignes = sortie.data().split('\n');
    // The literal is cut before "but" because b is a hexadecimal digit and would be read as part
    // of the escape; "a;" below is cut for the same reason.
    QVERIFY2(sortie.data().startsWith("\xEF\xBB\xBF\xC3\xA9l\xC3\xA8ve;d\xC3\xA9" "but du mot;"), sortie.data().left(100));
    QCOMPARE(lignes.size(), 1 + 3 + 1);  // the header, three words, and after the last CR LF
    QVERIFY(lignes[1].startsWith("L\xC3\xA9" "a;"));
    QVERIFY(lignes[1].endsWith("\r"));
    QVERIFY(lignes[3].startsWith("Tom;"));
    QVERIFY(lignes[3].contains(";bateau;20;5;"));
    QBuffer touches;
    touches.open(QIODevice::WriteOnly);
    QVERIFY(c.exporteCsv(periode(Etendue::Semaine, kAujourdhui), true, touches));
    // Keys: 1 + 2 for Léa's two words, 3 for Tom's.
    QCOMPARE(touches.data().count("\r\n"), 1 + 1 + 2 + 3);
    // Typed letter, expected letter, then whether it was right.
    QVERIFY(touches.data().contains(";d;b;non;"));

    const QJsonObject d = QJsonDocument::fromJson(c.donneesEleve(m_tom)).object();
    QCOMPARE(d.value("eleve").toObject().value("prenom").toString(), QStringLiteral("Tom"));
    QCOMPARE(d.value("mots").toArray().size(), 2);
    // The words come oldest first: October's lune, then bateau with its right key and its two
    // wrong ones.
    QCOMPARE(d.value("mots").toArray()[1].toObject().value("touches").toArray().size(), 3);
    QVERIFY(c.donneesEleve(m_zoe).isEmpty());
}

// The dry run tells what will go; archiving moves the year's words and keys out of the live
// tables, whole, and erasing takes them; other years stay.
void TestClasse::laFinDeLAnnee()
{
    Classe c = connecte(kMaitreA, kPasseA);
    QVERIFY(c.choisisClasse(m_cpA));
    const std::optional<FinAnnee> avant = c.compteFinAnnee(2025);
    QVERIFY(avant);
    // Hugo played nothing, so he is not among the pupils counted.
    QCOMPARE(avant->eleves, 3);
    QCOMPARE(avant->mots, 6);
    // Each of the six words has one right key; the four others are the wrong ones, 1 from Léa, 2
    // from Tom and 1 from Inès.
    QCOMPARE(avant->touches, 6 + 4);
    const std::optional<FinAnnee> fait = c.finAnnee(2025, SortAnnee::Archiver);
    QVERIFY2(fait, qPrintable(c.erreur()));
    QCOMPARE(fait->mots, avant->mots);
    QCOMPARE(m_ecole->sql("SELECT count(*) FROM vistalou.archives_mots WHERE annee = 2025").toInt(), 6);
    QCOMPARE(m_ecole->sql("SELECT count(*) FROM vistalou.archives_touches").toInt(), 10);
    QCOMPARE(c.compteFinAnnee(2025)->mots, 0);
    // The counts of wrong letters go with the words they came from. Zoé is left out because this
    // query sees the whole server.
    QCOMPARE(m_ecole->sql(QStringLiteral("SELECT count(*) FROM vistalou.confusions WHERE eleve <> %1")
                              .arg(m_zoe)).toInt(), 0);
    // The class page reads the live tables only, so archived words no longer count there.
    QCOMPARE(c.apercu(anneeScolaire(2025), kAujourdhui).eleves[0].motsJoues, 0);
    // Zoé's class and Léa's last year are untouched.
    QCOMPARE(compte("mots", "eleve", m_zoe), 1);
    QCOMPARE(c.compteFinAnnee(2024)->mots, 1);
    QCOMPARE(c.finAnnee(2024, SortAnnee::Effacer)->mots, 1);
    QCOMPARE(compte("mots", "eleve", m_lea), 0);
    // Erasing 2024 takes only that year's word: the three archived from 2025 are still there.
    QCOMPARE(compte("archives_mots", "eleve", m_lea), 3);
}

// No widget is used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestClasse)
#include "tst_classe.moc"
