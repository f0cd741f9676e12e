#include "app/InstanceUnique.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Demande = InstanceUnique::Demande;
using Reponse = InstanceUnique::Reponse;

constexpr uid_t kAutreCompte = 65534;

// A call from another thread, while this one answers.
Reponse appelle(InstanceUnique &seconde, Demande demande = Demande::Devant)
{
    Reponse reponse = Reponse::Aucune;
    std::unique_ptr<QThread> fil(
        QThread::create([&] { reponse = seconde.appelleLaPremiere(demande); }));
    fil->start();
    while (!fil->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents();
    return reponse;
}

// Starts of the program in dossier, all at once; each one's status and error output once all
// ended (-1 for one that did not end within a minute).
struct Fin {
    int statut = -1;
    QString erreurs;
};

std::vector<std::unique_ptr<QProcess>> demarre(const QString &dossier, int nombre,
                                               const QStringList &arguments = {})
{
    std::vector<std::unique_ptr<QProcess>> jeux;
    for (int i = 0; i < nombre; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(dossier);
        p->start(QStringLiteral(VISTALOU_PROGRAMME), arguments);
        jeux.push_back(std::move(p));
    }
    return jeux;
}

Fin attends(QProcess &p, int ms = 60000)
{
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// What the program says of itself, without Qt's own warnings.
QString sesMessages(const QString &erreurs)
{
    QStringList lignes;
    for (const QString &l : erreurs.split(u'\n', Qt::SkipEmptyParts)) {
        if (l.startsWith(u"vistalou"))
            lignes << l;
    }
    return lignes.join(u'\n');
}

// A forked child as another account that does what it is given, says whether it succeeded,
// and waits to be killed: it holds what it took while the test goes on.
class AutreCompte {
public:
    // false when the child could not do it; skipped where no other account is to be had.
    bool lance(const std::function<bool()> &prend)
    {
        if (::geteuid() != 0 || !::getpwuid(kAutreCompte))
            return false;
        int tube[2];
        if (::pipe2(tube, O_CLOEXEC) != 0)
            return false;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(tube[0]);
            const char fait = prend() ? 'o' : 'n';
            (void)::write(tube[1], &fait, 1);
            for (;;)
                ::pause();
        }
        ::close(tube[1]);
        char fait = 0;
        const bool lu = ::read(tube[0], &fait, 1) == 1;
        ::close(tube[0]);
        return lu && fait == 'o';
    }
    ~AutreCompte()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int statut = 0;
        ::waitpid(m_pid, &statut, 0);
    }
    static bool devient()
    {
        const passwd *compte = ::getpwuid(kAutreCompte);
        return compte && ::setgroups(0, nullptr) == 0 && ::setgid(compte->pw_gid) == 0
            && ::setuid(kAutreCompte) == 0;
    }

private:
    pid_t m_pid = -1;
};

sockaddr_un adresse(const QByteArray &chemin, bool abstraite)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + (abstraite ? 1 : 0), chemin.constData(),
                std::min<size_t>(size_t(chemin.size()), sizeof a.sun_path - 2));
    return a;
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT
private slots:
    void unSeulJeuParDossier();
    void unJeuTueLaisseLaPlace();
    void unAutreCompteNePrendPasLeDossier();
    void unAutreCompteNestPasObei();
    void carnetSeulRepond();
    void sansReponseLeDit();
    void vingtDemarragesEnMemeTemps();
};

void TestInstance::unSeulJeuParDossier()
{
    QTemporaryDir dossier;
    InstanceUnique premiere(dossier.path());
    QVERIFY(premiere.premiere());
    QList<Demande> appels;
    QObject contexte;
    premiere.ecoute(&contexte, [&appels](Demande d) {
        appels << d;
        return Reponse::Faite;
    });
    // The same folder by another path is the same folder.
    QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("sous")));
    InstanceUnique seconde(dossier.filePath(QStringLiteral("sous/..")));
    QVERIFY(seconde.prise());
    QVERIFY(!seconde.premiere());
    QCOMPARE(appelle(seconde), Reponse::Faite);
    // A start for the notebook asks the game in play to open it.
    QCOMPARE(appelle(seconde, Demande::Carnet), Reponse::Faite);
    QCOMPARE(appels, (QList<Demande>{Demande::Devant, Demande::Carnet}));
    // Another folder is free.
    InstanceUnique ailleurs(dossier.filePath(QStringLiteral("sous")));
    QVERIFY(ailleurs.premiere());
    // Kept in a folder of this account alone.
    const QFileInfo socket(InstanceUnique::chemin(dossier.path()));
    QVERIFY(socket.exists());
    QCOMPARE(QFileInfo(socket.absolutePath()).ownerId(), ::geteuid());
    QCOMPARE(QFile::permissions(socket.absolutePath()) & 0x0077, QFileDevice::Permissions());
}

// A game killed leaves the folder free for the next start, its socket file and all.
void TestInstance::unJeuTueLaisseLaPlace()
{
    QTemporaryDir dossier;
    int tube[2];
    QVERIFY(::pipe(tube) == 0);
    std::fflush(nullptr);
    const pid_t fils = ::fork();
    if (fils == 0) {
        InstanceUnique tenue(dossier.path());
        const char pret = tenue.premiere() ? 'o' : 'n';
        (void)::write(tube[1], &pret, 1);
        for (;;)
            ::pause();
    }
    ::close(tube[1]);
    char pret = 0;
    QCOMPARE(::read(tube[0], &pret, 1), ssize_t(1));
    ::close(tube[0]);
    QCOMPARE(pret, 'o');
    {
        InstanceUnique seconde(dossier.path());
        QVERIFY(seconde.prise());
    }
    ::kill(fils, SIGKILL);
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    QVERIFY(QFile::exists(InstanceUnique::chemin(dossier.path())));
    InstanceUnique apres(dossier.path());
    QVERIFY(apres.premiere());
    QObject contexte;
    apres.ecoute(&contexte, [](Demande) { return Reponse::Faite; });
    InstanceUnique seconde(dossier.path());
    QCOMPARE(appelle(seconde), Reponse::Faite);
}

// Another account holds all it can of a family's folder first: the name the game once used,
// its own hold on the folder, and a try at the family's socket. The family's game is still
// the first, and a second start of the family still reaches it.
void TestInstance::unAutreCompteNePrendPasLeDossier()
{
    QTemporaryDir dossier;
    QVERIFY(QFile::setPermissions(dossier.path(), QFileDevice::Permissions(0x7755)));
    const QByteArray socketFamille = QFile::encodeName(InstanceUnique::chemin(dossier.path()));
    const QByteArray ancienNom =
        "vistalou-"
        + QCryptographicHash::hash(QFileInfo(dossier.path()).canonicalFilePath().toUtf8(),
                                   QCryptographicHash::Sha1)
              .toHex();
    AutreCompte autre;
    const bool pris = autre.lance([&] {
        if (!AutreCompte::devient())
            return false;
        const int abstrait = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a = adresse(ancienNom, true);
        if (::bind(abstrait, reinterpret_cast<sockaddr *>(&a),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + ancienNom.size()))
                != 0
            || ::listen(abstrait, 8) != 0)
            return false;
        // Its own hold: in its own private folder, not the family's.
        auto *sienne = new InstanceUnique(dossier.path());
        const int chezLaFamille = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un f = adresse(socketFamille, false);
        const bool refuse = ::bind(chezLaFamille, reinterpret_cast<sockaddr *>(&f), sizeof f) != 0;
        return sienne->premiere() && refuse;
    });
    if (::geteuid() != 0)
        QSKIP("another account is to be had only as root");
    QVERIFY2(pris, "the other account could not take what it should");

    InstanceUnique famille(dossier.path());
    QVERIFY(famille.premiere());
    int appels = 0;
    QObject contexte;
    famille.ecoute(&contexte, [&appels](Demande) {
        ++appels;
        return Reponse::Faite;
    });
    auto jeux = demarre(dossier.path(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(jeux[0]->state() == QProcess::NotRunning, 20000);
    const Fin fin = attends(*jeux[0]);
    QCOMPARE(fin.statut, 0);
    QCOMPARE(sesMessages(fin.erreurs), QString());
    QCOMPARE(appels, 1);
}

// A socket where the family's would be, but listened on by another account (planted there
// with the lock held): a start is not answered by it and sends it nothing.
void TestInstance::unAutreCompteNestPasObei()
{
    QTemporaryDir dossier;
    const QByteArray socket = QFile::encodeName(InstanceUnique::chemin(dossier.path()));
    const QByteArray verrou = socket.chopped(int(qstrlen(".socket"))) + ".verrou";
    int paire[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) == 0);
    AutreCompte autre;
    const bool pret = autre.lance([&] {
        const int v = ::open(verrou.constData(), O_RDWR | O_CREAT, 0600);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(socket.constData());
        sockaddr_un a = adresse(socket, false);
        // Whose it is, the kernel takes from who listens.
        if (v < 0 || ::flock(v, LOCK_EX | LOCK_NB) != 0
            || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || !AutreCompte::devient() || ::listen(fd, 8) != 0)
            return false;
        // What a caller sends, told to the test ('-' for nothing).
        std::thread([fd, retour = paire[1]] {
            const int client = ::accept(fd, nullptr, nullptr);
            char octet = '-';
            if (client < 0 || ::read(client, &octet, 1) != 1)
                octet = '-';
            (void)::write(retour, &octet, 1);
        }).detach();
        return true;
    });
    ::close(paire[1]);
    if (::geteuid() != 0)
        QSKIP("another account is to be had only as root");
    QVERIFY(pret);

    InstanceUnique seconde(dossier.path());
    QVERIFY(seconde.prise());
    QCOMPARE(seconde.appelleLaPremiere(), Reponse::Aucune);
    // The call closed its connection; the other account read nothing from it.
    pollfd p{paire[0], POLLIN, 0};
    char recu = 0;
    QCOMPARE(::poll(&p, 1, 10000), 1);
    QCOMPARE(::read(paire[0], &recu, 1), ssize_t(1));
    QCOMPARE(recu, '-');
    ::close(paire[0]);
}

// The notebook alone holds the folder: every game start in it ends at once and says why,
// however many come; a start for the notebook is answered as done.
void TestInstance::carnetSeulRepond()
{
    QTemporaryDir dossier;
    auto carnet = demarre(dossier.path(), 1, {QStringLiteral("--carnet")});
    const QString socket = InstanceUnique::chemin(dossier.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
    // Asked for itself, it comes forward: done.
    auto encore = demarre(dossier.path(), 1, {QStringLiteral("--carnet")});
    Fin fin = attends(*encore[0]);
    QCOMPARE(fin.statut, 0);
    QCOMPARE(sesMessages(fin.erreurs), QString());

    QElapsedTimer montre;
    montre.start();
    auto jeux = demarre(dossier.path(), 12);
    for (auto &jeu : jeux) {
        fin = attends(*jeu);
        QCOMPARE(fin.statut, 1);
        QCOMPARE(sesMessages(fin.erreurs),
                 u"vistalou : le carnet des parents est ouvert dans ce dossier ; fermez-le "
                 "pour jouer."_qs);
    }
    qInfo("12 game starts beside the notebook alone ended in %lld ms", montre.elapsed());
    QCOMPARE(carnet[0]->state(), QProcess::Running);
    carnet[0]->kill();
    carnet[0]->waitForFinished();
}

// A first that never answers (busy, stopped): each start gives up within a few seconds and
// says so, however many wait at once.
void TestInstance::sansReponseLeDit()
{
    QTemporaryDir dossier;
    InstanceUnique muette(dossier.path());
    QVERIFY(muette.premiere());
    QElapsedTimer montre;
    montre.start();
    auto jeux = demarre(dossier.path(), 12);
    for (auto &jeu : jeux) {
        const Fin fin = attends(*jeu);
        QCOMPARE(fin.statut, 1);
        QCOMPARE(sesMessages(fin.erreurs),
                 u"vistalou : le jeu ouvert dans ce dossier ne répond pas."_qs);
    }
    qInfo("12 starts with no answer ended in %lld ms", montre.elapsed());
}

// Twenty starts at once in a free folder: one game plays, the nineteen others reach it and
// end well.
void TestInstance::vingtDemarragesEnMemeTemps()
{
    QTemporaryDir dossier;
    QElapsedTimer montre;
    montre.start();
    auto jeux = demarre(dossier.path(), 20);
    const auto enCours = [&jeux] {
        return std::count_if(jeux.begin(), jeux.end(), [](const auto &p) {
            return p->state() != QProcess::NotRunning;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(enCours() <= 1, 30000);
    qInfo("19 of 20 simultaneous starts ended in %lld ms", montre.elapsed());
    // The game stays.
    QTest::qWait(300);
    QCOMPARE(enCours(), 1);
    for (auto &jeu : jeux) {
        if (jeu->state() != QProcess::NotRunning) {
            jeu->kill();
            jeu->waitForFinished();
            continue;
        }
        const Fin fin = attends(*jeu);
        QCOMPARE(fin.statut, 0);
        QCOMPARE(sesMessages(fin.erreurs), QString());
    }
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
