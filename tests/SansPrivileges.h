#pragma once

// Checks that need file modes to bind. Root may write read-only files and create files in
// read-only folders, so under root such a check runs in a forked child as the unprivileged
// user 65534, and the child's QtTest verdict comes back through its exit status and output.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QThreadPool>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sansprivileges {

constexpr uid_t kUtilisateur = 65534;
// The child could not become that user: the check cannot run here.
constexpr int kSansChangement = 77;
// A check that hangs in the child fails instead of waiting for the suite's timeout.
constexpr int kAttenteMs = 60000;

// The threads of this process but the caller and QtTest's watchdog, which a check never
// calls into: by name.
inline QStringList autresFils()
{
    QStringList noms;
    const QString moi = QString::number(::gettid());
    const QDir taches(QStringLiteral("/proc/self/task"));
    for (const QString &t : taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (t == moi)
            continue;
        QFile comm(taches.filePath(t + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;  // it has just ended
        const QString nom = QString::fromUtf8(comm.readAll()).trimmed();
        if (nom != QStringLiteral("QtTest Watchdog"))
            noms << nom;
    }
    return noms;
}

// The child's stdout and stderr until it closes them, or until the wait runs out.
inline QByteArray litJusquaLaFin(int fd, bool &aTemps)
{
    QByteArray texte;
    aTemps = true;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int pret = ::poll(&p, 1, kAttenteMs);
        if (pret < 0 && errno == EINTR)
            continue;
        if (pret <= 0) {
            aTemps = false;
            return texte;
        }
        char tampon[4096];
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return texte;
        texte.append(tampon, n);
    }
}

// Empties the global thread pool: pictures are converted on its threads, and a child would
// hand its work to threads it does not have and wait for ever (ended here, they start again
// when needed). Fails when a thread other than QtTest's watchdog still runs.
inline void seulAvecLeVeilleur()
{
    QThreadPool::globalInstance()->waitForDone();
    // A thread that was waited for may still be on its way out for a moment.
    QStringList fils = autresFils();
    for (int essai = 0; !fils.isEmpty() && essai < 100; ++essai) {
        ::usleep(10000);
        fils = autresFils();
    }
    if (!fils.isEmpty())
        QFAIL(qPrintable(QStringLiteral("threads would be missing in the child: ")
                         + fils.join(QStringLiteral(", "))));
}

// The forked child: its output into the pipe, the unprivileged user, the check, and its
// verdict as the exit status.
[[noreturn]] inline void dansLEnfant(int sortie, gid_t groupe,
                                     const std::function<void()> &verification)
{
    ::dup2(sortie, STDOUT_FILENO);
    ::dup2(sortie, STDERR_FILENO);
    if (::setgroups(0, nullptr) != 0 || ::setgid(groupe) != 0 || ::setuid(kUtilisateur) != 0) {
        std::perror("cannot become user 65534");
        ::_exit(kSansChangement);
    }
    const QByteArray temporaire = QFile::encodeName(QDir::tempPath());
    if (::access(temporaire.constData(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "the temporary folder %s is closed to user 65534\n",
                     temporaire.constData());
        ::_exit(1);
    }
    int statut = 1;
    try {
        verification();
        statut = QTest::currentTestFailed() ? 1 : 0;
    } catch (const std::exception &x) {
        std::fprintf(stderr, "exception: %s\n", x.what());
    } catch (...) {
        std::fputs("exception\n", stderr);
    }
    std::fflush(nullptr);
    // No destructor or exit handler of the parent's objects runs in the child.
    ::_exit(statut);
}

// The child's verdict told in the parent, with the child's output.
inline void verdict(int statut, bool aTemps, const QByteArray &sortie)
{
    if (!aTemps)
        QFAIL(("the check as user 65534 did not end:\n" + sortie).constData());
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == kSansChangement)
        QSKIP(sortie.constData());
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
        const QByteArray fin = WIFSIGNALED(statut)
            ? "killed by signal " + QByteArray::number(WTERMSIG(statut))
            : "failed";
        QFAIL(("the check as user 65534 " + fin + ":\n" + sortie).constData());
    }
    // A skip in the child (file modes that do not bind even for that user) is a skip here.
    const qsizetype saut = sortie.indexOf("SKIP   : ");
    if (saut >= 0)
        QSKIP(sortie.mid(saut).constData());
}

} // namespace sansprivileges

// Runs the check as a user whom file modes stop. Not root: here, as it is. Root: in a forked
// child as user 65534, skipped when there is no such user or the child cannot become it.
// The check must make for itself, in the child, the folders and files it uses (a temporary
// folder root made is closed to that user). Call it last in a test function: a skip or a
// failure it reports ends only the helper.
//
// The child keeps only the thread that forked. The global thread pool is emptied first; any
// other thread still running (QtTest's watchdog aside) fails the check rather than risk a
// child that waits on a lock or a worker it does not have. Widgets on the offscreen platform
// need no other thread.
inline void sansPrivileges(const std::function<void()> &verification)
{
    using namespace sansprivileges;
    if (::geteuid() != 0) {
        verification();
        return;
    }
    const passwd *utilisateur = ::getpwuid(kUtilisateur);
    if (!utilisateur)
        QSKIP("no user 65534 to run this check as, and root is not stopped by file modes");
    const gid_t groupe = utilisateur->pw_gid;
    seulAvecLeVeilleur();
    if (QTest::currentTestFailed())
        return;

    int tube[2];
    QVERIFY(::pipe2(tube, O_CLOEXEC) == 0);
    // What the parent has buffered must not be written a second time by the child.
    std::fflush(nullptr);
    const pid_t enfant = ::fork();
    if (enfant == 0)
        dansLEnfant(tube[1], groupe, verification);
    ::close(tube[1]);
    if (enfant < 0) {
        ::close(tube[0]);
        QFAIL("cannot fork the child for user 65534");
    }
    bool aTemps = false;
    const QByteArray texte = litJusquaLaFin(tube[0], aTemps);
    ::close(tube[0]);
    if (!aTemps)
        ::kill(enfant, SIGKILL);
    int statut = 0;
    while (::waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {
    }
    verdict(statut, aTemps, texte.trimmed());
}
