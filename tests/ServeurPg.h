#pragma once

// A real, private PostgreSQL 15 cluster for tests and benchmarks: made by initdb in a temporary
// folder, with its own Unix socket folder and a free loopback port. Qt Core only (no QtTest, no
// libpq): the tests, the benchmarks and any helper program can use it.
//
// Roles: the superuser "vistalou" is trusted, on the socket and on 127.0.0.1; every other role
// gives its password (scram-sha-256), so a wrong one is refused as it would be at a school.
//
// initdb and postgres refuse to run as root. Under root (a CI container), every server program
// runs as the unprivileged user 65534 through setpriv, in a folder that user owns; the test
// process itself, root, still connects through the socket.
//
// Servers never outlive their test: the destructor stops the server at once, and a watcher
// started with each folder (in a session of its own, its stdin a pipe from the test process)
// stops the server and removes its folder when the test process dies without its destructor,
// on a crash or a SIGKILL.
// Only a SIGKILL of the watcher as well can leave a server running; each new server has a
// fresh folder and a fresh port, so a leftover one never collides with it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serveurpg {

inline const QString kBinaires = QStringLiteral("/usr/lib/postgresql/15/bin/");
constexpr uid_t kUtilisateur = 65534;
// A server program's longest wait: generous, for two busy cores and the sanitizers' build.
constexpr int kAttenteMs = 120000;

struct Resultat {
    bool ok = false;
    QString sortie;
    QString erreur;
};

// The environment of every program started here: the caller's, less what would point libpq or
// the server elsewhere, in the C locale so that messages read the same on every machine.
inline QProcessEnvironment environnement(const QProcessEnvironment &ajouts = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &cle : env.keys()) {
        if (cle.startsWith(QLatin1String("PG")) || cle.startsWith(QLatin1String("LC_")))
            env.remove(cle);
    }
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("20"));
    for (const QString &cle : ajouts.keys())
        env.insert(cle, ajouts.value(cle));
    return env;
}

// Runs a program to its end; a server program as user 65534 when this process is root.
inline Resultat lance(const QString &programme, const QStringList &arguments, bool serveur,
                      const QString &dossier, const QByteArray &entree = {},
                      const QProcessEnvironment &ajouts = {})
{
    QProcess p;
    QStringList args = arguments;
    QString prog = programme;
    if (serveur && ::geteuid() == 0) {
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("--"), programme}
            + arguments;
        prog = QStringLiteral("setpriv");
    }
    p.setProcessEnvironment(environnement(ajouts));
    p.setWorkingDirectory(dossier);
    p.start(prog, args);
    Resultat r;
    if (!p.waitForStarted(kAttenteMs)) {
        r.erreur = programme + QStringLiteral(": ") + p.errorString();
        return r;
    }
    p.write(entree);
    p.closeWriteChannel();
    if (!p.waitForFinished(kAttenteMs)) {
        p.kill();
        p.waitForFinished();
        r.erreur = programme + QStringLiteral(" did not end");
    }
    r.sortie = QString::fromUtf8(p.readAllStandardOutput());
    r.erreur += QString::fromUtf8(p.readAllStandardError());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// A loopback port nobody listens on now (the kernel's pick).
inline int portLibre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A value of a libpq connection string, quoted when it must be.
inline QString valeur(const QString &v)
{
    if (!v.isEmpty() && !v.contains(QLatin1Char(' ')) && !v.contains(QLatin1Char('\''))
        && !v.contains(QLatin1Char('\\')) && !v.contains(QLatin1Char('=')))
        return v;
    QString q = v;
    q.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A file of the test's own with mode 0600 (libpq ignores a password file anyone else may read).
inline bool ecritPrive(const QString &chemin, const QByteArray &texte)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.write(texte) == texte.size() && f.flush();
}

// Where the temporary folders go: the usual one, unless user 65534 could not reach into it or
// its path is too long for the socket's (a Unix socket's path holds 107 bytes at most).
inline QString racineTemporaire()
{
    const QString usuel = QDir::tempPath();
    if (QFile::encodeName(usuel).size() > 64)
        return QStringLiteral("/tmp");
    if (::geteuid() != 0)
        return usuel;
    for (QString d = usuel; d != QLatin1String("/"); d = QFileInfo(d).path()) {
        struct stat st{};
        if (::stat(QFile::encodeName(d).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return QStringLiteral("/tmp");
    }
    return usuel;
}

} // namespace serveurpg

class ServeurPg {
public:
    // A new cluster, not started. rapide: fsync off, for benchmarks that measure the game and
    // not the disk; the default keeps the server's own durability, which crash tests rely on.
    explicit ServeurPg(bool rapide = false)
        : m_dossier(serveurpg::racineTemporaire() + QStringLiteral("/vistalou-pg-XXXXXX"))
    {
        if (prepareDossier() && initdb())
            m_valide = ecritLieu() && ecritReglages(rapide) && ecritAcces();
    }
    ~ServeurPg()
    {
        if (enMarche() && !arrete(true))
            tuePostmaster();
        finisVeilleur();
    }
    ServeurPg(const ServeurPg &) = delete;
    ServeurPg &operator=(const ServeurPg &) = delete;

    bool valide() const { return m_valide; }
    QString erreur() const { return m_erreur; }
    QString dossierSocket() const { return m_dossier.path(); }
    QString donnees() const { return m_dossier.filePath(QStringLiteral("data")); }
    QString journalServeur() const { return m_dossier.filePath(QStringLiteral("serveur.log")); }
    int port() const { return m_port; }
    bool enMarche() const { return QFile::exists(donnees() + QStringLiteral("/postmaster.pid")); }

    // pg_ctl start -w. A port taken meanwhile by another program: a fresh one, twice at most.
    bool demarre()
    {
        for (int essai = 0; essai < 3; ++essai) {
            if (pgCtl({QStringLiteral("start"), QStringLiteral("-l"), journalServeur()}))
                return true;
            if (!finJournal().contains(QLatin1String("Address already in use")))
                break;
            m_port = serveurpg::portLibre();
            if (!ecritLieu())
                break;
        }
        m_erreur += QStringLiteral("\n") + finJournal();
        return false;
    }
    bool arrete(bool immediat = false)
    {
        return pgCtl({QStringLiteral("stop"), QStringLiteral("-m"),
                      immediat ? QStringLiteral("immediate") : QStringLiteral("fast")});
    }
    bool promeus() { return pgCtl({QStringLiteral("promote")}); }

    // "host=<socket folder> port=<port> user=<role> dbname=<base>", then extra if any.
    QString conninfo(const QString &base = QStringLiteral("postgres"),
                     const QString &role = QStringLiteral("vistalou"),
                     const QString &extra = {}) const
    {
        return conninfoSur(dossierSocket(), base, role, extra);
    }
    // The same through TCP on 127.0.0.1.
    QString conninfoTcp(const QString &base = QStringLiteral("postgres"),
                        const QString &role = QStringLiteral("vistalou"),
                        const QString &extra = {}) const
    {
        return conninfoSur(QStringLiteral("127.0.0.1"), base, role, extra);
    }

    // SQL through psql (stopping at the first error), as role on base; rows unaligned, "|"
    // between columns.
    bool psql(const QString &sql, QString *sortie = nullptr,
              const QString &base = QStringLiteral("postgres"),
              const QString &role = QStringLiteral("vistalou"), QString *erreur = nullptr) const
    {
        return psqlSur(conninfo(base, role), sql, sortie, erreur);
    }
    // The same on any connection string ("service=..."), with variables added to psql's
    // environment only (PGPASSFILE, PGSERVICEFILE): a password never on a command line.
    static bool psqlSur(const QString &conninfo, const QString &sql, QString *sortie = nullptr,
                        QString *erreur = nullptr, const QProcessEnvironment &ajouts = {})
    {
        const serveurpg::Resultat r = serveurpg::lance(
            serveurpg::kBinaires + QStringLiteral("psql"),
            {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-X"),
             QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-w"), QStringLiteral("-d"), conninfo, QStringLiteral("-f"),
             QStringLiteral("-")},
            false, QDir::tempPath(), sql.toUtf8(), ajouts);
        if (sortie)
            *sortie = r.sortie.trimmed();
        if (erreur)
            *erreur = r.erreur;
        return r.ok;
    }
    // One value: the first line of psql's answer, empty on a failure.
    QString reponse(const QString &sql, const QString &base = QStringLiteral("postgres")) const
    {
        QString s;
        return psql(sql, &s, base) ? s.section(QLatin1Char('\n'), 0, 0) : QString();
    }
    bool creeBase(const QString &nom)
    {
        QString pourquoi;
        QString n = nom;
        n.replace(QLatin1String("\""), QLatin1String("\"\""));
        const bool ok = psql(QStringLiteral("CREATE DATABASE \"%1\"").arg(n), nullptr,
                             QStringLiteral("postgres"), QStringLiteral("vistalou"), &pourquoi);
        if (!ok)
            m_erreur = pourquoi;
        return ok;
    }

    // A hot standby of this running server: pg_basebackup -R into a folder of its own, its own
    // socket folder and port, started and streaming. nullptr and the reason on a failure.
    std::unique_ptr<ServeurPg> standby(QString *pourquoi = nullptr)
    {
        std::unique_ptr<ServeurPg> s(new ServeurPg(Copie{}));
        const bool ok = s->prepareDossier() && s->copieDe(*this) && s->ecritLieu()
            && s->demarre() && s->attendsReception();
        s->m_valide = ok;
        if (!ok) {
            if (pourquoi)
                *pourquoi = s->erreur();
            return nullptr;
        }
        return s;
    }
    // The standby has replayed the WAL up to this server's current position.
    bool attendsRattrapage(const ServeurPg &standby, int ms = 10000) const
    {
        const QString lsn = reponse(QStringLiteral("SELECT pg_current_wal_lsn()"));
        if (lsn.isEmpty())
            return false;
        return standby.attends(QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'::pg_lsn")
                                   .arg(lsn), ms);
    }
    // Polls a query until it answers "t", for up to ms.
    bool attends(const QString &sql, int ms = 10000) const
    {
        QDeadlineTimer fin(ms);
        for (;;) {
            if (reponse(sql) == QLatin1String("t"))
                return true;
            if (fin.hasExpired())
                return false;
            QThread::msleep(50);
        }
    }

    // A pg_service.conf of the given sections, mode 0600, in this server's folder; its path,
    // empty when a value would break a line.
    QString ecritServices(const QMap<QString, QMap<QString, QString>> &services) const
    {
        auto uneLigne = [](const QString &v) {
            return !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r'));
        };
        QByteArray texte;
        for (auto s = services.cbegin(); s != services.cend(); ++s) {
            if (!uneLigne(s.key()))
                return {};
            texte += '[' + s.key().toUtf8() + "]\n";
            for (auto c = s->cbegin(); c != s->cend(); ++c) {
                if (!uneLigne(c.key()) || !uneLigne(c.value()))
                    return {};
                texte += c.key().toUtf8() + '=' + c.value().toUtf8() + '\n';
            }
        }
        const QString chemin = m_dossier.filePath(QStringLiteral("pg_service.conf"));
        return serveurpg::ecritPrive(chemin, texte) ? chemin : QString();
    }
    // A password file (mode 0600) giving role's password for this server on its socket and on
    // 127.0.0.1, any base; its path.
    QString ecritMotsDePasse(const QString &role, const QString &motDePasse,
                             const QString &nom = QStringLiteral("pgpass")) const
    {
        auto champ = [](QString v) {
            return v.replace(QLatin1String("\\"), QLatin1String("\\\\"))
                .replace(QLatin1String(":"), QLatin1String("\\:"));
        };
        QString texte;
        for (const QString &hote : {dossierSocket(), QStringLiteral("127.0.0.1")})
            texte += QStringLiteral("%1:%2:*:%3:%4\n")
                         .arg(champ(hote)).arg(m_port).arg(champ(role), champ(motDePasse));
        const QString chemin = m_dossier.filePath(nom);
        return serveurpg::ecritPrive(chemin, texte.toUtf8()) ? chemin : QString();
    }
    // The end of the server's log, for a failure's message.
    QString finJournal(int lignes = 15) const
    {
        QFile f(journalServeur());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        return l.mid(qMax(0, int(l.size()) - lignes)).join(QLatin1Char('\n'));
    }

private:
    struct Copie {};
    explicit ServeurPg(Copie)
        : m_dossier(serveurpg::racineTemporaire() + QStringLiteral("/vistalou-pg-XXXXXX"))
    {
    }

    QString conninfoSur(const QString &hote, const QString &base, const QString &role,
                        const QString &extra) const
    {
        using serveurpg::valeur;
        QString c = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                        .arg(valeur(hote)).arg(m_port).arg(valeur(role), valeur(base));
        return extra.isEmpty() ? c : c + QLatin1Char(' ') + extra;
    }

    bool echec(const QString &pourquoi)
    {
        m_erreur = pourquoi;
        return false;
    }
    // The folder, owned by user 65534 under root; the socket goes in it too.
    bool prepareDossier()
    {
        if (!m_dossier.isValid())
            return echec(QStringLiteral("no temporary folder: ") + m_dossier.errorString());
        m_port = serveurpg::portLibre();
        if (m_port == 0)
            return echec(QStringLiteral("no free loopback port"));
        if (::geteuid() == 0
            && ::chown(QFile::encodeName(m_dossier.path()).constData(), serveurpg::kUtilisateur,
                       serveurpg::kUtilisateur) != 0)
            return echec(QStringLiteral("cannot give the folder to user 65534"));
        lanceVeilleur();
        return true;
    }
    bool initdb()
    {
        if (!QFile::exists(serveurpg::kBinaires + QStringLiteral("initdb")))
            return echec(QStringLiteral("PostgreSQL 15 is not installed (postgresql-15)"));
        // No sync: a test's cluster need not survive the machine's crash, only the server's.
        const serveurpg::Resultat r = serveurpg::lance(
            serveurpg::kBinaires + QStringLiteral("initdb"),
            {QStringLiteral("-D"), donnees(), QStringLiteral("-A"), QStringLiteral("trust"),
             QStringLiteral("-U"), QStringLiteral("vistalou"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
            true, m_dossier.path());
        return r.ok || echec(QStringLiteral("initdb failed: ") + r.erreur);
    }
    // Appends to a file of the cluster, or replaces it; its owner stays user 65534.
    bool ecrit(const QString &nom, const QByteArray &texte, bool ajoute)
    {
        QFile f(donnees() + QLatin1Char('/') + nom);
        const bool neuf = !f.exists();
        if (!f.open(QIODevice::WriteOnly | (ajoute ? QIODevice::Append : QIODevice::Truncate))
            || f.write(texte) != texte.size() || !f.flush())
            return echec(QStringLiteral("cannot write ") + f.fileName());
        if (neuf && ::geteuid() == 0)
            return ::chown(QFile::encodeName(f.fileName()).constData(), serveurpg::kUtilisateur,
                           serveurpg::kUtilisateur) == 0 || echec(QStringLiteral("chown failed"));
        return true;
    }
    // Where this server listens, in a file of its own that a standby's copy replaces.
    bool ecritLieu()
    {
        QString dossier = dossierSocket();
        dossier.replace(QLatin1String("'"), QLatin1String("''"));
        return ecrit(QStringLiteral("lieu.conf"),
                     QStringLiteral("port = %1\nunix_socket_directories = '%2'\n"
                                    "listen_addresses = '127.0.0.1'\n")
                         .arg(m_port).arg(dossier).toUtf8(),
                     false);
    }
    bool ecritReglages(bool rapide)
    {
        QByteArray r = "\n# The tests' cluster.\n"
                       "include 'lieu.conf'\n"
                       "max_connections = 100\n"
                       "shared_buffers = 16MB\n"
                       "wal_level = replica\n"
                       "max_wal_senders = 5\n"
                       "hot_standby = on\n"
                       "log_connections = off\n";
        if (rapide)
            r += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
        return ecrit(QStringLiteral("postgresql.conf"), r, true);
    }
    // Trust for the superuser only; every other role gives its password.
    bool ecritAcces()
    {
        return ecrit(QStringLiteral("pg_hba.conf"),
                     "local all         vistalou                trust\n"
                     "local replication vistalou                trust\n"
                     "local all         all                     scram-sha-256\n"
                     "host  all         vistalou 127.0.0.1/32   trust\n"
                     "host  replication vistalou 127.0.0.1/32   trust\n"
                     "host  all         all      127.0.0.1/32   scram-sha-256\n",
                     false);
    }
    bool pgCtl(QStringList args)
    {
        args << QStringLiteral("-D") << donnees() << QStringLiteral("-w") << QStringLiteral("-t")
             << QString::number(serveurpg::kAttenteMs / 1000);
        const serveurpg::Resultat r = serveurpg::lance(
            serveurpg::kBinaires + QStringLiteral("pg_ctl"), args, true, m_dossier.path());
        return r.ok || echec(QStringLiteral("pg_ctl %1 failed: %2%3").arg(args.first(), r.sortie,
                                                                          r.erreur));
    }
    bool copieDe(const ServeurPg &primaire)
    {
        const serveurpg::Resultat r = serveurpg::lance(
            serveurpg::kBinaires + QStringLiteral("pg_basebackup"),
            {QStringLiteral("-D"), donnees(), QStringLiteral("-R"), QStringLiteral("-X"),
             QStringLiteral("stream"), QStringLiteral("--checkpoint=fast"),
             QStringLiteral("--no-sync"), QStringLiteral("-d"), primaire.conninfo()},
            true, m_dossier.path());
        return r.ok || echec(QStringLiteral("pg_basebackup failed: ") + r.erreur);
    }
    bool attendsReception()
    {
        return attends(QStringLiteral("SELECT status = 'streaming' FROM pg_stat_wal_receiver"),
                       serveurpg::kAttenteMs)
            || echec(QStringLiteral("the standby does not stream:\n") + finJournal());
    }

    // The watcher: waits for the end of its stdin, which only this process holds, then stops
    // the server at once and removes its folder. In a session of its own, so that a kill of the test's process group
    // leaves it to do its work.
    void lanceVeilleur()
    {
        m_veilleur = std::make_unique<QProcess>();
        m_veilleur->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_veilleur->setStandardOutputFile(QProcess::nullDevice());
        m_veilleur->start(
            QStringLiteral("setsid"),
            {QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral(
                 "cat >/dev/null; p=$(head -n 1 \"$1/data/postmaster.pid\" 2>/dev/null);"
                 " if [ -n \"$p\" ] && kill -QUIT \"$p\"; then"
                 " i=0; while kill -0 \"$p\" 2>/dev/null && [ $i -lt 100 ]; do"
                 " sleep 0.1; i=$((i + 1)); done; fi; rm -rf -- \"$1\""),
             QStringLiteral("veilleur"), m_dossier.path()});
        m_veilleur->waitForStarted();
    }
    void finisVeilleur()
    {
        if (!m_veilleur)
            return;
        m_veilleur->kill();
        m_veilleur->waitForFinished();
        m_veilleur.reset();
    }
    // pg_ctl could not stop it: its postmaster, and so every backend, killed.
    void tuePostmaster()
    {
        QFile f(donnees() + QStringLiteral("/postmaster.pid"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        const qint64 pid = f.readLine().trimmed().toLongLong();
        // A stale file's number may be another program's by now.
        QFile programme(QStringLiteral("/proc/%1/comm").arg(pid));
        if (pid > 1 && programme.open(QIODevice::ReadOnly)
            && programme.readAll().trimmed() == "postgres")
            ::kill(pid_t(pid), SIGKILL);
    }

    QTemporaryDir m_dossier;
    int m_port = 0;
    bool m_valide = false;
    QString m_erreur;
    std::unique_ptr<QProcess> m_veilleur;
};
