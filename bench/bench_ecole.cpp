// A class at work on its school's server: 30 computers in this process, each its own journal
// (its own cache folder and computer name) and its own pupil, its window a thread of its own
// playing as the game does, a key every 300 ms (15 % wrong), the word complete and ended after
// its letters, the saved game written after each word, then the next word; the real private
// PostgreSQL 15 server (its durable settings) stopped dead (pg_ctl stop -m immediate) for 30 s
// in the middle, then started again. The link's settings are the game's own (a look at the
// outbox every second, tries at the server 1, 2, 4... s apart). At the end every outbox
// drains, and the figures come:
// - the words and keys played against those on the server: lost and duplicated, each 0;
// - the longest time a journal's call for a turn held its caller, the window's thread in the
//   game, and its 99th percentile; whether a long one slept or was only preempted; beside it
//   a spin of 10 µs timed alike, what this machine's scheduling alone adds;
// - the server's time for each transaction of an outbox (BEGIN to COMMIT's answer), and the
//   delay from a key's call to its commit on the server (track_commit_timestamp);
// - the outboxes' largest size during the outage, how soon each computer was back, the
//   process's CPU and the server's.
//
// usage: bench_ecole [seconds]  (600 unless told, or DUREE=s; ARRET=s the outage, 30;
//        ELEVES=n the computers, 30)
//        bench_ecole --serveur FOLDER: a school's server with one class of 30 pupils, running
//        until SIGTERM or SIGINT; FOLDER gets ecole.conf and env (PGSERVICEFILE, PGPASSFILE),
//        for bench/demarrage_ecole.sh.

#include "FixturesEcole.h"

#include <QCoreApplication>
#include <QDirIterator>

#include <csignal>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

using namespace journal;
using Horloge = std::chrono::steady_clock;

namespace {

const QStringList kMots{"chat",  "loup",   "canard", "maison", "lapin",  "vélo",   "école",
                        "fleur", "tortue", "gâteau", "lune",   "bateau", "pomme",  "hibou"};

double ms(Horloge::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double us(qint64 ns) { return ns / 1e3; }

template<class T> T centile(std::vector<T> v, double p)
{
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * v.size()))];
}

// What the process has had of the processors, in seconds.
double cpuProcessus()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What the server's processes running now have had, in seconds: the postmaster and its
// children (the computers' connections live the whole run).
double cpuServeur(const ServeurPg &serveur)
{
    QFile pid(serveur.donnees() + QStringLiteral("/postmaster.pid"));
    if (!pid.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray maitre = pid.readLine().trimmed();
    double total = 0;
    for (const QString &d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(d));
        if (!d.front().isDigit() || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // After the program's name in parentheses: state, ppid, ... utime (14), stime (15).
        const QList<QByteArray> c = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (c.size() > 13 && (d.toLatin1() == maitre || c[1] == maitre))
            total += (c[11].toDouble() + c[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

QString charge()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                       : QString();
}

// Times of the journal's calls, each beside a spin of 10 µs timed the same way on the same
// thread: what this machine's scheduling alone adds to a call.
struct Tenues {
    std::vector<qint64> ns, temoin;
    QMap<QString, qint64> plusLongue;
    qint64 laPlusLongue = 0;
    QString quand;
    // Of the calls over 0.5 ms: those that slept (waited for a lock held elsewhere), and
    // those only taken off their processor.
    int bloquees = 0, preemptees = 0;
};

// The calling thread's context switches so far: voluntary, involuntary.
std::pair<long, long> commutations()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_nvcsw, u.ru_nivcsw};
}

// What was played, by pupil and word start: the keys typed.
using Joues = QMap<QString, int>;
QString cle(IdEnfant eleve, qint64 debut) { return QStringLiteral("%1|%2").arg(eleve).arg(debut); }

// One computer and its pupil, the word in play, and what its window's thread saw.
struct Poste {
    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<Journal> journal;
    QString nom;
    IdEnfant eleve = 0;
    std::mt19937 hasard;
    IdMot mot = 0;
    QString nomMot;
    int lettre = 0, fausses = 0, touches = 0;
    qint64 debut = 0;
    Tenues tenues;
    Joues joues;
    double revenuApres = -1;  // s after the restart when this computer was back
};

struct Envoi {
    Horloge::time_point quand;
    qint64 ns;
    int mots;
};

} // namespace

class Banc {
public:
    Banc(int secondes, int arret, int eleves)
        : m_duree(secondes), m_arret(arret), m_nombre(eleves)
    {
    }
    int lance();

private:
    bool prepare();
    void ouvrePostes();
    void tick(Poste &p);
    void finisMot(Poste &p, Issue issue);
    template<class F> void tiens(Poste &p, const char *quoi, F &&appel);
    void joue(Poste &p, Horloge::time_point depart, Horloge::time_point fin);
    void pilote();
    void surveille();
    bool vide();
    void compare(QString &sortie);
    void rapportTenues();
    void rapportEnvois();
    void rapportDelais();

    const int m_duree, m_arret, m_nombre;
    std::unique_ptr<Ecole> m_ecole;
    std::vector<std::unique_ptr<Poste>> m_postes;
    Tenues m_tenues;
    Joues m_joues;  // every computer's, at the end
    std::mutex m_mutexEnvois;
    std::vector<Envoi> m_envois;
    Horloge::time_point m_debut, m_arrete, m_redemarre, m_fin;
    std::atomic<bool> m_enPanne{false}, m_revenu{false};
    int m_outboxMax = 0, m_outboxMaxPoste = 0;
    double m_cpuServeur = 0;
    qint64 m_arreteMs = 0, m_revenuMs = 0;  // wall clock, for the keys' delays
};

bool Banc::prepare()
{
    m_ecole = std::make_unique<Ecole>();
    if (!m_ecole->erreur().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(m_ecole->erreur()));
        return false;
    }
    // Each row's commit time, for the keys' delays; the server's durability as it was.
    m_ecole->sql(QStringLiteral("ALTER SYSTEM SET track_commit_timestamp = on"));
    if (!m_ecole->serveur().arrete() || !m_ecole->serveur().demarre()) {
        std::fprintf(stderr, "%s\n", qPrintable(m_ecole->serveur().erreur()));
        return false;
    }
    m_ecole->sql(QStringLiteral("INSERT INTO vistalou.eleves (classe, prenom, image, ordre)"
                                " SELECT c.id, 'Élève ' || n, n, n FROM vistalou.classes c,"
                                " generate_series(1, %1) n WHERE c.code = 'cp_a'").arg(m_nombre));
    return true;
}

// Each computer as the game opens it: the class in the cache, then its pupil taken.
void Banc::ouvrePostes()
{
    const QStringList ids = m_ecole->sql(QStringLiteral(
        "SELECT string_agg(id::text, ' ' ORDER BY id) FROM vistalou.eleves")).split(u' ');
    for (int i = 0; i < m_nombre; ++i) {
        auto p = std::make_unique<Poste>();
        p->dossier = std::make_unique<QTemporaryDir>();
        p->nom = QStringLiteral("salle-1-poste-%1").arg(i + 1);
        p->eleve = ids.value(i).toLongLong();
        p->hasard.seed(i);
        Journal::Reglages r;
        r.ecole = ConfigEcole{QString::fromLatin1(Ecole::kService), QStringLiteral("cp_a"), p->nom};
        r.synchro.envoiFait = [this](std::chrono::nanoseconds d, int mots) {
            std::lock_guard v(m_mutexEnvois);
            m_envois.push_back({Horloge::now(), qint64(d.count()), mots});
        };
        p->journal = std::make_unique<Journal>(p->dossier->path(), r);
        p->journal->ouvre();
        m_postes.push_back(std::move(p));
    }
    for (auto &p : m_postes) {
        if (!p->journal->attendsOuverture())
            qFatal("%s: the journal does not open", qPrintable(p->nom));
        QDeadlineTimer limite(60000);
        while (!p->journal->enfant(p->eleve) && !limite.hasExpired())
            QThread::msleep(20);
        if (!p->journal->prendsEleve(p->eleve).libre)
            qFatal("%s: the pupil is taken", qPrintable(p->nom));
    }
}

template<class F> void Banc::tiens(Poste &p, const char *quoi, F &&appel)
{
    const std::pair<long, long> avant = commutations();
    const Horloge::time_point t0 = Horloge::now();
    appel();
    const Horloge::time_point t1 = Horloge::now();
    const std::pair<long, long> apres = commutations();
    while (Horloge::now() - t1 < std::chrono::microseconds(10)) {
    }
    const qint64 ns = std::chrono::nanoseconds(t1 - t0).count();
    Tenues &t = p.tenues;
    t.temoin.push_back(std::chrono::nanoseconds(Horloge::now() - t1).count() - 10000);
    t.ns.push_back(ns);
    qint64 &plus = t.plusLongue[QString::fromLatin1(quoi)];
    plus = std::max(plus, ns);
    if (ns > 500000) {
        t.bloquees += apres.first > avant.first;
        t.preemptees += apres.first == avant.first && apres.second > avant.second;
    }
    if (ns > t.laPlusLongue) {
        t.laPlusLongue = ns;
        t.quand = QStringLiteral("%1 on %2, %3 s into the run%4")
                      .arg(QString::fromLatin1(quoi), p.nom)
                      .arg(ms(t0 - m_debut) / 1000, 0, 'f', 1)
                      .arg(m_enPanne ? QStringLiteral(", the server stopped") : QString());
    }
}

// A key, or the next word: as the window calls the journal.
void Banc::tick(Poste &p)
{
    Journal &j = *p.journal;
    const QDateTime maintenant = QDateTime::currentDateTime();
    if (!p.mot) {
        p.nomMot = kMots[int(p.hasard() % kMots.size())];
        p.lettre = p.fausses = p.touches = 0;
        p.debut = maintenant.toMSecsSinceEpoch();
        const MotPose pose = motPose(p.eleve, 1 + int(p.hasard() % 600), p.nomMot, 3, maintenant);
        tiens(p, "poseMot", [&] { p.mot = j.poseMot(pose); });
        p.joues[cle(p.eleve, p.debut)] = 0;
        return;
    }
    const char32_t attendue = p.nomMot[p.lettre].unicode();
    const bool faute = p.hasard() % 100 < 15;
    const char32_t tapee = faute ? U'a' + (attendue - U'a' + 1 + p.hasard() % 25) % 26 : attendue;
    tiens(p, "tape", [&] { j.tape(p.mot, {maintenant, tapee, attendue, !faute}); });
    p.joues[cle(p.eleve, p.debut)] = ++p.touches;
    if (faute) {
        ++p.fausses;
        return;
    }
    if (++p.lettre == p.nomMot.size()) {
        tiens(p, "complete", [&] { j.complete(p.mot, maintenant); });
        finisMot(p, Issue::Complet);
    }
}

void Banc::finisMot(Poste &p, Issue issue)
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    tiens(p, "termine", [&] { p.journal->termine(p.mot, {maintenant, issue, 0, p.fausses, -1}); });
    const QByteArray partie = QByteArray::number(p.debut).rightJustified(40, '0');
    tiens(p, "sauvePartie", [&] { p.journal->sauvePartie(p.eleve, partie); });
    p.mot = 0;
}

// The outboxes, looked at four times a second; and each computer's return after the restart.
void Banc::surveille()
{
    int total = 0;
    bool tous = true;
    for (auto &p : m_postes) {
        const Synchro::Etat e = p->journal->synchro()->etat();
        total += e.enAttente;
        if (m_enPanne || m_revenu) {
            m_outboxMaxPoste = std::max(m_outboxMaxPoste, e.enAttente);
        }
        if (m_revenu && p->revenuApres < 0 && e.connecte && e.enAttente == 0)
            p->revenuApres = ms(Horloge::now() - m_redemarre) / 1000;
        tous = tous && p->revenuApres >= 0;
    }
    if (m_enPanne || m_revenu)
        m_outboxMax = std::max(m_outboxMax, total);
    if (m_revenu && tous && !m_revenuMs) {
        m_revenuMs = QDateTime::currentMSecsSinceEpoch();
        m_revenu = false;
    }
}

// One computer's window: a key every 300 ms until the end, the word in play then left.
void Banc::joue(Poste &p, Horloge::time_point depart, Horloge::time_point fin)
{
    for (Horloge::time_point t = depart; t < fin; t += std::chrono::milliseconds(300)) {
        std::this_thread::sleep_until(t);
        tick(p);
    }
    if (p.mot)
        finisMot(p, Issue::Coupe);
}

// The class for the whole run, each computer's window on a thread of its own, the server
// stopped and started again in the middle on another (pg_ctl waits).
void Banc::pilote()
{
    m_debut = Horloge::now();
    const auto milieu = m_debut + std::chrono::seconds(m_duree / 2);
    m_fin = m_debut + std::chrono::seconds(m_duree);
    std::thread serveur([this, milieu] {
        std::this_thread::sleep_until(milieu - std::chrono::seconds(m_arret / 2));
        m_cpuServeur += cpuServeur(m_ecole->serveur());
        m_arreteMs = QDateTime::currentMSecsSinceEpoch();
        m_arrete = Horloge::now();
        m_enPanne = true;
        if (!m_ecole->serveur().arrete(true))
            qFatal("%s", qPrintable(m_ecole->serveur().erreur()));
        std::this_thread::sleep_until(m_arrete + std::chrono::seconds(m_arret));
        if (!m_ecole->serveur().demarre())
            qFatal("%s", qPrintable(m_ecole->serveur().erreur()));
        m_redemarre = Horloge::now();
        m_cpuServeur -= cpuServeur(m_ecole->serveur());
        m_enPanne = false;
        m_revenu = true;
    });
    std::vector<std::thread> fenetres;
    for (std::size_t i = 0; i < m_postes.size(); ++i)
        fenetres.emplace_back([this, i] {
            joue(*m_postes[i], m_debut + std::chrono::milliseconds(10 * i), m_fin);
        });
    while (Horloge::now() < m_fin) {
        surveille();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    for (std::thread &f : fenetres)
        f.join();
    serveur.join();
    for (auto &p : m_postes) {
        m_joues.insert(p->joues);
        Tenues &t = p->tenues;
        m_tenues.ns.insert(m_tenues.ns.end(), t.ns.begin(), t.ns.end());
        m_tenues.temoin.insert(m_tenues.temoin.end(), t.temoin.begin(), t.temoin.end());
        for (auto c = t.plusLongue.cbegin(); c != t.plusLongue.cend(); ++c)
            m_tenues.plusLongue[c.key()] = std::max(m_tenues.plusLongue.value(c.key()), c.value());
        m_tenues.bloquees += t.bloquees;
        m_tenues.preemptees += t.preemptees;
        if (t.laPlusLongue > m_tenues.laPlusLongue) {
            m_tenues.laPlusLongue = t.laPlusLongue;
            m_tenues.quand = t.quand;
        }
    }
}

// Every journal written, every outbox sent, all computers at once; false past three minutes.
bool Banc::vide()
{
    std::atomic<int> pleins{0};
    std::vector<std::thread> fils;
    for (auto &p : m_postes)
        fils.emplace_back([this, &p, &pleins] {
            p->journal->attends();
            if (!p->journal->synchro()->attendsEnvoi(180000)) {
                std::printf("%s: the outbox did not drain (%d left)\n", qPrintable(p->nom),
                            p->journal->synchro()->etat().enAttente);
                ++pleins;
            }
            if (p->revenuApres < 0)
                p->revenuApres = ms(Horloge::now() - m_redemarre) / 1000;
        });
    for (std::thread &f : fils)
        f.join();
    if (!m_revenuMs)
        m_revenuMs = QDateTime::currentMSecsSinceEpoch();
    return pleins == 0;
}

// The words and keys played against the server's, word by word; the saved games too.
void Banc::compare(QString &sortie)
{
    QMap<QString, QList<int>> serveur;
    int inacheves = 0;
    for (const QString &l : m_ecole->sql(QStringLiteral(
             "SELECT m.eleve, m.debut, (SELECT count(*) FROM vistalou.touches t"
             " WHERE t.mot = m.id), m.fin IS NULL FROM vistalou.mots m"))
             .split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList c = l.split(u'|');
        serveur[c[0] + u'|' + c[1]].append(c[2].toInt());
        inacheves += c[3] == QLatin1String("t");
    }
    qint64 touches = 0, touchesServeur = 0, perdus = 0, doubles = 0, touchesPerdues = 0,
           touchesEnTrop = 0;
    for (auto m = m_joues.cbegin(); m != m_joues.cend(); ++m) {
        touches += m.value();
        const QList<int> s = serveur.value(m.key());
        perdus += s.isEmpty();
        touchesPerdues += s.isEmpty() ? m.value() : std::max(0, m.value() - s[0]);
        touchesEnTrop += s.isEmpty() ? 0 : std::max(0, s[0] - m.value());
    }
    for (auto s = serveur.cbegin(); s != serveur.cend(); ++s) {
        const bool joue = m_joues.contains(s.key());
        doubles += s->size() - (joue ? 1 : 0);
        for (int i = 0; i < s->size(); ++i) {
            touchesServeur += s->at(i);
            touchesEnTrop += joue && i == 0 ? 0 : s->at(i);
        }
    }
    int partiesFausses = 0;
    for (auto &p : m_postes)
        partiesFausses += m_ecole->sql(QStringLiteral("SELECT encode(partie, 'escape') FROM"
                                                      " vistalou.eleves WHERE id = %1")
                                           .arg(p->eleve))
            != QString::fromLatin1(QByteArray::number(p->debut).rightJustified(40, '0'));
    qint64 mots = 0;
    for (const QList<int> &s : serveur)
        mots += s.size();
    sortie += QStringLiteral("words: %1 played, %2 on the server: %3 lost, %4 duplicated, %5 left"
                             " unfinished\nkeys: %6 played, %7 on the server: %8 lost, %9 extra\n")
                  .arg(m_joues.size()).arg(mots).arg(perdus).arg(doubles).arg(inacheves)
                  .arg(touches).arg(touchesServeur).arg(touchesPerdues).arg(touchesEnTrop);
    sortie += QStringLiteral("saved games: %1 of %2 pupils not the last written\n")
                  .arg(partiesFausses).arg(m_postes.size());
}

void Banc::rapportTenues()
{
    const std::vector<qint64> &v = m_tenues.ns;
    std::printf("journal calls on the window's thread, %zu: median %.1f µs, 99th %.1f µs,"
                " 99.9th %.1f µs, longest %.1f µs (%s)\n",
                v.size(), us(centile(v, 0.5)), us(centile(v, 0.99)), us(centile(v, 0.999)),
                us(centile(v, 1.0)), qPrintable(m_tenues.quand));
    QStringList parAppel;
    for (auto t = m_tenues.plusLongue.cbegin(); t != m_tenues.plusLongue.cend(); ++t)
        parAppel << QStringLiteral("%1 %2").arg(t.key()).arg(us(t.value()), 0, 'f', 1);
    std::printf("  longest by call, µs: %s\n", qPrintable(parAppel.join(QStringLiteral(", "))));
    std::printf("  %lld calls over 0.5 ms (%d slept on a lock, %d were only preempted),"
                " %lld over 1 ms\n",
                qint64(std::count_if(v.begin(), v.end(), [](qint64 n) { return n > 500000; })),
                m_tenues.bloquees, m_tenues.preemptees,
                qint64(std::count_if(v.begin(), v.end(), [](qint64 n) { return n > 1000000; })));
    const std::vector<qint64> &t = m_tenues.temoin;
    std::printf("  a 10 µs spin timed alike, beyond its 10 µs: 99th %.1f µs, 99.9th %.1f µs,"
                " longest %.1f µs\n",
                us(centile(t, 0.99)), us(centile(t, 0.999)), us(centile(t, 1.0)));
}

void Banc::rapportEnvois()
{
    std::vector<qint64> mots, catchUp, autres;
    int nMots = 0, plusGros = 0;
    for (const Envoi &e : m_envois) {
        if (e.mots == 0) {
            autres.push_back(e.ns);
            continue;
        }
        nMots += e.mots;
        plusGros = std::max(plusGros, e.mots);
        (e.quand > m_redemarre && e.quand < m_redemarre + std::chrono::seconds(60) && e.mots > 5
             ? catchUp : mots).push_back(e.ns);
    }
    const auto decrit = [](const char *quoi, const std::vector<qint64> &v) {
        std::printf("%s, %zu: median %.2f ms, 99th %.2f ms, longest %.2f ms\n", quoi, v.size(),
                    centile(v, 0.5) / 1e6, centile(v, 0.99) / 1e6, centile(v, 1.0) / 1e6);
    };
    decrit("server transactions of words", mots);
    decrit("  catching up after the restart (more than 5 words)", catchUp);
    std::printf("  %.1f word rows a transaction on average, %d at most\n",
                double(nMots) / std::max<std::size_t>(1, mots.size() + catchUp.size()), plusGros);
    decrit("server transactions of a saved game or options", autres);
}

// From a key's call to its commit on the server, for keys typed and sent while the server
// was up, and for those the outage held back.
void Banc::rapportDelais()
{
    const QString requete = QStringLiteral(
        "WITH d AS (SELECT t.temps, extract(epoch FROM pg_xact_commit_timestamp(t.xmin)) * 1000"
        " AS commit FROM vistalou.touches t) SELECT count(*), round(percentile_disc(0.5) WITHIN"
        " GROUP (ORDER BY commit - temps)), round(percentile_disc(0.99) WITHIN GROUP (ORDER BY"
        " commit - temps)), round(max(commit - temps)) FROM d WHERE %1");
    const QString enMarche =
        QStringLiteral("commit < %1 OR temps > %2").arg(m_arreteMs).arg(m_revenuMs);
    const QStringList a = m_ecole->sql(requete.arg(enMarche)).split(u'|');
    const QStringList b =
        m_ecole->sql(requete.arg(QStringLiteral("NOT (%1)").arg(enMarche))).split(u'|');
    std::printf("from a key's call to its commit on the server, %s keys sent while it was up:"
                " median %s ms, 99th %s ms, longest %s ms\n",
                qPrintable(a.value(0)), qPrintable(a.value(1)), qPrintable(a.value(2)),
                qPrintable(a.value(3)));
    std::printf("  %s keys held back by the outage: median %s ms, longest %s ms\n",
                qPrintable(b.value(0)), qPrintable(b.value(1)), qPrintable(b.value(3)));
}

int Banc::lance()
{
    const QString chargeAvant = charge();
    if (!prepare())
        return 1;
    ouvrePostes();
    std::printf("%d computers, %d s, the server stopped for %d s in the middle; load %s\n",
                m_nombre, m_duree, m_arret, qPrintable(chargeAvant));
    std::fflush(stdout);
    const double cpu0 = cpuProcessus();
    m_cpuServeur = -cpuServeur(m_ecole->serveur());
    pilote();
    const Horloge::time_point finJeu = Horloge::now();
    const bool vides = vide();
    const double vidange = ms(Horloge::now() - finJeu) / 1000;
    const double cpu = cpuProcessus() - cpu0;
    const double mur = ms(Horloge::now() - m_debut) / 1000;
    m_cpuServeur += cpuServeur(m_ecole->serveur());
    QString comparaison;
    compare(comparaison);
    std::printf("%s", qPrintable(comparaison));
    rapportTenues();
    rapportEnvois();
    rapportDelais();
    std::vector<double> retours;
    for (auto &p : m_postes)
        retours.push_back(p->revenuApres);
    std::printf("outage: outboxes at most %d words, saved games and options in all, %d on one"
                " computer; every outbox empty %.1f s after the restart (median computer %.1f s)\n",
                m_outboxMax, m_outboxMaxPoste, centile(retours, 1.0), centile(retours, 0.5));
    std::printf("drained %.1f s after play stopped; CPU: this process %.1f s in %.0f s (%.1f %% of"
                " one core), the server %.1f s; load %s\n",
                vidange, cpu, mur, 100 * cpu / mur, m_cpuServeur, qPrintable(charge()));
    m_postes.clear();
    return vides && comparaison.contains(QLatin1String(": 0 lost, 0 duplicated, 0 left"))
            && comparaison.contains(QLatin1String(": 0 lost, 0 extra"))
        ? 0 : 1;
}

// A school's server for the start-up benchmark, until this program is told to end (SIGTERM
// or SIGINT): then the server stops and its folder goes.
int serveurSeul(const QString &dossier)
{
    sigset_t fin;
    sigemptyset(&fin);
    sigaddset(&fin, SIGTERM);
    sigaddset(&fin, SIGINT);
    pthread_sigmask(SIG_BLOCK, &fin, nullptr);
    Ecole ecole;
    if (!ecole.erreur().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(ecole.erreur()));
        return 1;
    }
    ecole.sql(QStringLiteral("INSERT INTO vistalou.eleves (classe, prenom, image, ordre)"
                             " SELECT c.id, 'Élève ' || n, n, n FROM vistalou.classes c,"
                             " generate_series(1, 30) n WHERE c.code = 'cp_a'"));
    QDir().mkpath(dossier);
    QFile conf(dossier + QStringLiteral("/ecole.conf"));
    QFile env(dossier + QStringLiteral("/env"));
    if (!conf.open(QIODevice::WriteOnly) || !env.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QByteArray("service = ") + Ecole::kService + "\nclasse = cp_a\nposte = banc\n");
    conf.close();
    env.write("export PGSERVICEFILE='" + qgetenv("PGSERVICEFILE") + "'\nexport PGPASSFILE='"
              + qgetenv("PGPASSFILE") + "'\n");
    env.close();
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&fin, &signal);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--serveur"))
        return serveurSeul(args[2]);
    int duree = qEnvironmentVariableIntValue("DUREE");
    if (args.size() > 1)
        duree = args[1].toInt();
    if (duree <= 0)
        duree = 600;
    const int arret =
        qEnvironmentVariableIsSet("ARRET") ? qEnvironmentVariableIntValue("ARRET") : 30;
    const int eleves = qEnvironmentVariableIntValue("ELEVES") ?: 30;
    Banc banc(duree, arret, eleves);
    return banc.lance();
}
