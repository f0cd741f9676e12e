#include "app/EnregistreurTours.h"
#include "app/SourceJournal.h"
#include "carnet/Carnet.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Lettrage.h"
#include "journal/Journal.h"
#include "journal/Questions.h"
#include "journal/Sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <random>

// The journal's costs: each of the notebook's questions on five years of play by four
// children (about 500 000 turns, made here; TOURS=N for another size), side by side with the
// empty journal, and the time a turn's record holds the window's thread.
class BenchJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void questions_data();
    void questions();
    void unTourRetientLaFenetre();
    void unTour();
    void ouvreLeCarnet_data();
    void ouvreLeCarnet();
    void exporte();
    void ouvreLeJournal_data();
    void ouvreLeJournal();

private:
    // toursVoulus is a target and not an exact count, since days, words and keys are drawn at
    // random.
    void remplit(const QString &dossier, qint64 toursVoulus);

    // Both journals are subfolders of this one, which is deleted along with the test object.
    QTemporaryDir m_dossier;
    QString m_plein, m_vide;
    // Read once, so that the generated days and the periods asked about end on the same day even
    // if the run passes midnight.
    QDate m_aujourdhui = QDate::currentDate();
};

namespace {

// Typed in place of a letter: the classic mirror letters, a neighbour, or anything.
char32_t faute(char32_t lettre, std::mt19937 &g)
{
    static const QHash<char32_t, QString> kMiroirs{
        {U'b', QStringLiteral("dpq")}, {U'd', QStringLiteral("bqp")}, {U'p', QStringLiteral("qbd")},
        {U'q', QStringLiteral("pdb")}, {U'm', QStringLiteral("n")}, {U'n', QStringLiteral("mu")},
        {U'u', QStringLiteral("nv")}, {U'é', QStringLiteral("eè")}, {U'è', QStringLiteral("eé")},
        {U'a', QStringLiteral("o")},  {U'o', QStringLiteral("a")}, {U'f', QStringLiteral("t")}};
    const QString miroirs = kMiroirs.value(lettre);
    // Two times in three a letter with mirrors gives one of them. The rest, and any letter without
    // an entry, fall through to a random unaccented one.
    if (!miroirs.isEmpty() && g() % 3 != 0)
        return miroirs[int(g() % miroirs.size())].unicode();
    return U'a' + g() % 26;
}

// A fresh journal, and the recorder of a game on "canard" in exercise 4 for its first child.
struct PartieCanard {
    // The order of these members matters: the journal needs the folder's path, and the recorder
    // needs the journal and the state. Destruction runs the other way, so the folder goes last.
    QTemporaryDir dossier;
    Journal journal{dossier.path()};
    EtatJeu etat;
    EnregistreurTours enregistreur{journal, etat};
    // Set by the constructor and checked by the benchmarks before they record, because commence is
    // skipped when the journal did not open.
    bool ouverte = false;

    PartieCanard()
    {
        journal.ouvre();
        ouverte = journal.attendsOuverture();
        etat.Init();
        etat.NumMot = 100;
        etat.Nom = "canard";
        etat.TypeExercice = 4;
        // No child is added here: at(0) counts on the new journal already holding one.
        if (ouverte)
            enregistreur.commence(journal.enfants().at(0).id);
    }
};

// A journal in the folder with the four children of the made-up family; their ids.
QList<qint64> quatreEnfants(const QString &dossier)
{
    QList<qint64> enfants;
    Journal j(dossier);
    j.ouvre();
    if (!j.attendsOuverture())
        qFatal("no journal");
    for (const char *prenom : {"Léa", "Tom", "Zoé", "Noé"})
        enfants << j.ajouteEnfant(QString::fromUtf8(prenom), int(enfants.size()) * 50 + 3)->id;
    return enfants;
}

// Five years of play written straight into the journal's tables, a day at a time, from one
// seed: the same journal every time for the same size and day.
struct Remplissage {
    // A word as played: its keys (time, typed, expected, right) and what it cost.
    struct Mot {
        int64_t temps = 0;
        int aides = 0, fausses = 0;
        QList<std::array<int64_t, 4>> cles;
    };

    const QList<QString> &noms;
    sqlite::Requete mot, touche;
    std::mt19937 g{20261219};
    qint64 tours = 0, nbMots = 0, nbTouches = 0;

    Remplissage(sqlite::Base &b, const QList<QString> &lesNoms) : noms(lesNoms)
    {
        mot.prepare(b, "INSERT INTO mots (enfant, debut, jour, dernier, fin, num_mot, exercice,"
                       " lettrage, taille_mini, taille_maxi, accents, traits, aides, erreurs,"
                       " fausses, complet, issue, serie) VALUES (?1, ?2, ?3, ?4, ?4, ?5, ?6, 2,"
                       " 1, 21, 1, 1, ?7, ?8, ?9, ?10, ?11, ?12)");
        touche.prepare(b, "INSERT INTO touches (mot, ordre, temps, tapee, attendue, juste,"
                          " enfant, jour, num_mot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        sqlite::Requete nom;
        nom.prepare(b, "INSERT OR REPLACE INTO noms (num, nom, image) VALUES (?1, ?2, '')");
        for (int i = 0; i < noms.size(); ++i)
            nom.lie(1, i).lie(2, noms[i]).executeEtRemets();
    }

    // One afternoon's words, harder exercises and fewer mistakes as the years go by.
    void unJour(qint64 enfant, QDate jour, double progres, double motsParJour, int &serie)
    {
        const int exerciceHaut = 1 + std::min(5, int(progres * 6.5));
        const int64_t jourNum = jour.year() * 10000 + jour.month() * 100 + jour.day();
        QDateTime t(jour, QTime(16 + int(g() % 4), int(g() % 60)));
        const int n = std::max(1, int(std::uniform_real_distribution<double>(0.3, 1.7)(g)
                                      * motsParJour));
        const double pFaute = 0.30 - 0.25 * progres;
        for (int k = 0; k < n; ++k) {
            const int64_t fin = unMot(enfant, jourNum, t.toMSecsSinceEpoch(), exerciceHaut,
                                      pFaute, serie);
            t = QDateTime::fromMSecsSinceEpoch(fin + 4000 + g() % 8000);
        }
    }

    // One word from its start; the time of its last key.
    int64_t unMot(qint64 enfant, int64_t jourNum, int64_t debut, int exerciceHaut,
                  double pFaute, int &serie)
    {
        const int num = 1 + int(g() % (noms.size() - 1));
        const QString &texte = noms[num];
        const int exercice = std::max(1, exerciceHaut - int(g() % 3 == 0));
        Mot m;
        m.temps = debut;
        const bool abandon = g() % 100 < 6;
        const int arret = abandon ? int(g() % std::max<qsizetype>(1, texte.size())) : 9999;
        const bool complet = exercice == 1 || tape(texte, exercice, arret, pFaute, m);
        const bool evalue = exercice >= 5;
        const bool parfait = complet && m.aides == 0 && m.fausses == 0;
        int issue = complet ? 1 : 5;
        int serieMot = -1;
        if (evalue) {
            issue = parfait ? 2 : 4;
            serie = parfait ? serie + 1 : 0;
            serieMot = serie;
            if (parfait && exercice == 6 && serie >= 5) {
                issue = 3;
                serie = 0;
            }
        }
        // A few words cut by Quit or by the computer going off.
        const bool coupe = g() % 100 < 2;
        mot.lie(1, enfant).lie(2, debut).lie(3, jourNum).lie(4, m.temps + 2000).lie(5, num)
            .lie(6, exercice).lie(7, m.aides).lie(8, evalue ? m.fausses : 0).lie(9, m.fausses);
        if (complet)
            mot.lie(10, m.temps);
        if (!coupe)
            mot.lie(11, issue);
        if (serieMot >= 0 && !coupe)
            mot.lie(12, serieMot);
        mot.executeEtRemets();
        ecritTouches(nbMots + 1, enfant, jourNum, num, m.cles);
        ++nbMots;
        tours += m.cles.size() + 1 + (evalue ? 1 : 0);
        return m.temps;
    }

    // The word's keys up to where the child stops, now and then a hint or a wrong key first;
    // false when the child gives up before the end.
    bool tape(const QString &texte, int exercice, int arret, double pFaute, Mot &m)
    {
        for (int i = exercice == 2 ? 1 : 0; i < texte.size(); ++i) {
            const char32_t c = texte[i].unicode();
            if (Lettrage::estSeparateur(uint8_t(c < 256 ? c : 0)))
                continue;
            if (i >= arret)
                return false;
            m.temps += 1500 + g() % 4000;
            if (g() % 1000 < 30) {
                ++m.aides;
                ++tours;
                continue;
            }
            if (std::uniform_real_distribution<double>(0, 1)(g) < pFaute) {
                m.cles.push_back({m.temps, int64_t(faute(c, g)), int64_t(c), 0});
                ++m.fausses;
                m.temps += 1000;
            }
            m.cles.push_back({m.temps, int64_t(c), int64_t(c), 1});
        }
        return true;
    }

    void ecritTouches(qint64 ligne, qint64 enfant, int64_t jourNum, int num,
                      const QList<std::array<int64_t, 4>> &cles)
    {
        int ordre = 0;
        for (const auto &c : cles) {
            touche.lie(1, ligne).lie(2, ordre++).lie(3, c[0]).lie(4, c[1]).lie(5, c[2])
                .lie(6, c[3]).lie(7, enfant).lie(8, jourNum).lie(9, num).executeEtRemets();
        }
        nbTouches += cles.size();
    }
};

} // namespace

void BenchJournal::remplit(const QString &dossier, qint64 toursVoulus)
{
    const QList<qint64> enfants = quatreEnfants(dossier);
    QList<QString> noms;
    for (const QByteArray &entree : catalogueEmbarque())
        noms << depuisCp1252(decoupeEntree(entree).Nom);

    sqlite::Base b;
    b.ouvre(QDir(dossier).filePath(Journal::kNomFichier), false);
    b.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; BEGIN");
    Remplissage r(b, noms);
    const QDate premier = m_aujourdhui.addYears(-5);
    const int jours = int(premier.daysTo(m_aujourdhui));
    // Words a day of play, scaled to the turns wanted (about 7 turns a word).
    const double motsParJour = double(toursVoulus) / 7.0 / (enfants.size() * jours * 0.55);
    for (const qint64 enfant : enfants) {
        int serie = 0;
        for (int d = 0; d <= jours; ++d) {
            // A day in two is played, a little more.
            if (r.g() % 100 < 55)
                r.unJour(enfant, premier.addDays(d), double(d) / jours, motsParJour, serie);
        }
    }
    b.execute("INSERT INTO confusions SELECT enfant, jour, attendue, tapee, count(*) FROM touches"
              " WHERE juste = 0 GROUP BY enfant, jour, attendue, tapee;"
              " COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    qInfo("journal of five years: %lld turns, %lld words, %lld keys, %.1f MB", r.tours, r.nbMots,
          r.nbTouches, QFileInfo(QDir(dossier).filePath(Journal::kNomFichier)).size() / 1e6);
}

void BenchJournal::initTestCase()
{
    m_plein = m_dossier.filePath(QStringLiteral("cinq-ans"));
    m_vide = m_dossier.filePath(QStringLiteral("vide"));
    QDir().mkpath(m_plein);
    QDir().mkpath(m_vide);
    // Text that is not a number gives 0, which leaves one word for each day played.
    const qint64 tours = qEnvironmentVariableIsSet("TOURS")
        ? qEnvironmentVariable("TOURS").toLongLong()
        : 500000;
    QElapsedTimer chrono;
    chrono.start();
    remplit(m_plein, tours);
    qInfo("made in %lld ms", chrono.elapsed());
    Journal vide(m_vide);
    vide.ouvre();
    QVERIFY(vide.attendsOuverture());
    vide.ajouteEnfant(QStringLiteral("Léa"), 3);
}

void BenchJournal::questions_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("jours");  // the period: that many days up to today
    QTest::addColumn<bool>("plein");
    // These names must match the comparisons in questions(), where an unknown one would end up
    // timing enfants(). There are 44 rows: seven questions by three periods and two journals, and
    // two rows for enfants.
    for (const char *question : {"jours", "lettresConfondues", "motsDifficiles", "motsMaitrises",
                                 "exercices", "defi", "resume", "enfants"}) {
        // 5 * 366 days reach back past the first generated day, whatever the leap years.
        for (int jours : {30, 365, 5 * 366}) {
            for (bool plein : {false, true}) {
                // enfants() takes no period, so a single one is enough.
                if (QByteArray(question) == "enfants" && jours != 30)
                    continue;
                QTest::addRow("%s, %d jours, %s", question, jours, plein ? "cinq ans" : "vide")
                    << QString::fromLatin1(question) << jours << plein;
            }
        }
    }
}

void BenchJournal::questions()
{
    QFETCH(QString, question);
    QFETCH(int, jours);
    QFETCH(bool, plein);
    // Opened before the timed block, so only the question itself is measured.
    QuestionsJournal q(QDir(plein ? m_plein : m_vide).filePath(Journal::kNomFichier));
    QVERIFY(q.ouverte());
    const journal::IdEnfant enfant = q.enfants().at(0).id;
    // Both ends count: 30 days start 29 days before today.
    const journal::Periode periode{m_aujourdhui.addDays(-jours + 1), m_aujourdhui};
    qsizetype taille = 0;
    QBENCHMARK {
        if (question == QLatin1String("jours"))
            taille = q.jours(enfant, periode).size();
        else if (question == QLatin1String("lettresConfondues"))
            taille = q.lettresConfondues(enfant, periode).size();
        else if (question == QLatin1String("motsDifficiles"))
            taille = q.motsDifficiles(enfant, periode).size();
        else if (question == QLatin1String("motsMaitrises"))
            taille = q.motsMaitrises(enfant, periode).size();
        else if (question == QLatin1String("exercices"))
            taille = q.exercices(enfant, periode).motsParExercice.size();
        else if (question == QLatin1String("defi"))
            taille = q.defi(enfant, periode).motsEvalues;
        else if (question == QLatin1String("resume"))
            taille = q.resume(enfant, periode).motsJoues;
        else
            taille = q.enfants().size();
    }
    // An answer that is empty on five years would measure nothing.
    if (plein)
        QVERIFY(taille > 0);
}

// What the window's thread spends on one turn's record (it only queues it), while the
// writer commits: each call timed on its own, over many words.
void BenchJournal::unTourRetientLaFenetre()
{
    PartieCanard partie;
    QVERIFY(partie.ouverte);
    EtatJeu &etat = partie.etat;
    EnregistreurTours &enregistreur = partie.enregistreur;

    QList<qint64> ns;
    QElapsedTimer chrono;
    // The clock starts once the Tour is built, so only the recorder's call is timed.
    const auto mesure = [&](const Tour &tour) {
        chrono.start();
        enregistreur.enregistre(tour);
        ns << chrono.nsecsElapsed();
    };
    for (int mot = 0; mot < 2000; ++mot) {
        for (int i = 0; i < 6; ++i) {
            Tour t;
            t.touche = uint8_t(etat.Nom[i]);
            t.nom = ResultatNom{};
            t.nom->attendue = uint8_t(etat.Nom[i]);
            // The third letter is recorded as not shown and the last one as completing the word,
            // so the timings cover more than one kind of turn.
            t.nom->lettreMontree = i != 2;
            t.nom->complet = i == 5;
            mesure(t);
        }
        Tour entree;
        entree.touche = 13;
        // The same word again, which keeps the letters read from etat.Nom right for the next
        // round.
        entree.nouveauMot = MotTire{100, "canard", 1};
        entree.nom = ResultatNom{};
        mesure(entree);
    }
    // Waiting comes after the last measure, so it weighs on none of them.
    partie.journal.attends();
    std::sort(ns.begin(), ns.end());
    // The same loop timing a copy of a word's name: what this machine's own scheduling and
    // memory add to anything timed on it.
    QList<qint64> temoin;
    for (int k = 0; k < ns.size(); ++k) {
        chrono.start();
        QByteArray copie = etat.Nom;
        // QByteArray shares its data on copy; detach forces the allocation and the copy that are
        // to be timed.
        copie.detach();
        temoin << chrono.nsecsElapsed();
    }
    std::sort(temoin.begin(), temoin.end());
    // Expects a sorted list that is not empty. The 14 000 turns (2000 words of 7) put the median
    // at index 7000, the 99th percentile at 13860 and the 99.9th at 13986.
    const auto decrit = [](const char *quoi, const QList<qint64> &v) {
        qInfo("%s, over %lld calls: median %.1f µs, 99th percentile %.1f µs, 99.9th %.1f µs, "
              "longest %.1f µs",
              quoi, qint64(v.size()), v[v.size() / 2] / 1e3, v[v.size() * 99 / 100] / 1e3,
              v[v.size() * 999 / 1000] / 1e3, v.back() / 1e3);
    };
    decrit("a turn's record on the window's thread", ns);
    decrit("a copy of a name, for comparison", temoin);
}

void BenchJournal::unTour()
{
    PartieCanard partie;
    QVERIFY(partie.ouverte);
    EnregistreurTours &enregistreur = partie.enregistreur;
    // Gives the average cost, with the building of the Tour included, where unTourRetientLaFenetre
    // shows the spread.
    QBENCHMARK {
        Tour t;
        t.touche = 'c';
        t.nom = ResultatNom{};
        t.nom->attendue = 'c';
        t.nom->lettreMontree = true;
        enregistreur.enregistre(t);
    }
}

// The notebook opened on five years of play, as an adult opens it: the window made on the
// first child and period, with every picture of the words it lists, and shown until its
// first paint is done.
void BenchJournal::ouvreLeJournal_data()
{
    QTest::addColumn<bool>("plein");
    QTest::newRow("cinq ans") << true;
    QTest::newRow("vide") << false;
}

// The opening, judged page by page (its schema and quick_check) before the first word is
// written: on the writer's thread, while the game starts.
void BenchJournal::ouvreLeJournal()
{
    QFETCH(bool, plein);
    QBENCHMARK {
        Journal journal(plein ? m_plein : m_vide);
        journal.ouvre();
        QVERIFY(journal.attendsOuverture());
    }
}

// The notebook opened on five years of play, as an adult opens it: the window made on the
// first child and period, with every picture of the words it lists, and shown until its
// first paint is done.
void BenchJournal::ouvreLeCarnet_data()
{
    // The number is cast to TCarnet::Periode, so 0 and 2 must keep the meanings their row names
    // give.
    QTest::addColumn<int>("periode");
    QTest::addColumn<bool>("plein");
    for (bool plein : {false, true}) {
        QTest::addRow("7 jours, %s", plein ? "cinq ans" : "vide") << 0 << plein;
        QTest::addRow("depuis le début, %s", plein ? "cinq ans" : "vide") << 2 << plein;
    }
}

void BenchJournal::ouvreLeCarnet()
{
    QFETCH(int, periode);
    QFETCH(bool, plein);
    const QString ancien = QDir::currentPath();
    // Must precede the Journal, which is built without a path, and the link, whose name is
    // relative.
    QDir::setCurrent(plein ? m_plein : m_vide);
    // The result is ignored: when the link is already there, the call fails and the existing one
    // serves.
    QFile::link(QStringLiteral(VISTALOU_SOURCE "/pictures/images"), QStringLiteral("images"));
    Journal journal;
    journal.ouvre();
    QVERIFY(journal.attendsOuverture());
    // Source and window are made anew in each pass, so nothing they hold carries over to the next.
    // The journal stays open and its opening is not timed.
    QBENCHMARK {
        SourceJournal source(journal);
        TCarnet carnet(source);
        carnet.choisisPeriode(TCarnet::Periode(periode));
        carnet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carnet));
        carnet.repaint();
    }
    QDir::setCurrent(ancien);
}

namespace {

// A line of /proc/self/status, in kB.
qint64 statut(const QByteArray &champ)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (ligne.startsWith(champ + ':'))
            return ligne.mid(champ.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

// The export of the first child's every key to a file, as "Exporter…" writes it: its time, and
// the memory it takes above what the program held before (the peak of the process's resident
// set, reset just before).
void BenchJournal::exporte()
{
    Journal journal(m_plein);
    journal.ouvre();
    QVERIFY(journal.attendsOuverture());
    SourceJournal source(journal);
    TCarnet carnet(source);
    const QString fichier = m_dossier.filePath(QStringLiteral("export.csv"));
    // Warm: the notebook's connection and SQLite's cache are there before the measure.
    QVERIFY(carnet.exporte(fichier));
    // What the first export freed goes back to the system, so that the peak counts it again.
    malloc_trim(0);
    {
        QFile remise(QStringLiteral("/proc/self/clear_refs"));
        if (remise.open(QIODevice::WriteOnly))
            remise.write("5");
    }
    const qint64 avant = statut("VmRSS");
    QElapsedTimer chrono;
    chrono.start();
    QVERIFY(carnet.exporte(fichier));
    const qint64 ms = chrono.elapsed();
    const qint64 pic = statut("VmHWM");
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    qint64 lignes = 0;
    while (!f.atEnd()) {
        f.readLine();
        ++lignes;
    }
    qInfo("export: %lld rows, %.1f MB of file in %lld ms; %.1f MB above the %.1f MB held before",
          lignes, f.size() / 1e6, ms, (pic - avant) / 1024.0, avant / 1024.0);
}

// The notebook is a window: the benchmark needs the widgets' application.
QTEST_MAIN(BenchJournal)
#include "bench_journal.moc"
