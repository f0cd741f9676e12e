#include "app/InstanceUnique.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A later start waits this long for the first to listen (it may be between its lock and its
// listen, or have many callers at once), then this long for its answer.
constexpr int kConnexionMs = 3000;
constexpr int kReponseMs = 5000;
// The first waits this long for a caller's request; a caller that says nothing asks for the
// front.
constexpr int kDemandeMs = 200;

// A folder of this account alone: a real folder, its own, closed to every other account.
bool dossierPrive(const QByteArray &dossier)
{
    struct stat s {};
    return ::lstat(dossier.constData(), &s) == 0 && S_ISDIR(s.st_mode)
        && s.st_uid == ::geteuid() && (s.st_mode & 077) == 0;
}

// Where this account's locks go: the session's runtime folder, or else one of its own in the
// temporary folder. Empty when neither is private: a folder of that name made by another
// account is never used.
QByteArray dossierDesVerrous()
{
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    if (session.startsWith('/') && dossierPrive(session))
        return session;
    const QByteArray temporaire = QFile::encodeName(QDir::tempPath()) + "/vistalou-"
        + QByteArray::number(::geteuid());
    if (::mkdir(temporaire.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return dossierPrive(temporaire) ? temporaire : QByteArray();
}

// The address of the socket at chemin; false when the path does not fit in one.
bool adresse(const QByteArray &chemin, sockaddr_un &a)
{
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (chemin.isEmpty() || size_t(chemin.size()) >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, chemin.constData(), size_t(chemin.size()));
    return true;
}

// The other end of the connection runs as this account.
bool memeCompte(int fd)
{
    ucred identite{};
    socklen_t longueur = sizeof identite;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &identite, &longueur) == 0
        && longueur == sizeof identite && identite.uid == ::geteuid();
}

// One byte from fd within ms milliseconds; 0 when none came.
char octetDans(int fd, int ms)
{
    const QDeadlineTimer delai(ms);
    for (;;) {
        pollfd attente{fd, POLLIN, 0};
        const int pret = ::poll(&attente, 1, int(delai.remainingTime()));
        if (pret < 0 && errno == EINTR)
            continue;
        char octet = 0;
        if (pret != 1 || ::read(fd, &octet, 1) != 1)
            return 0;
        return octet;
    }
}

// A socket connected to the first start's, within the wait; -1 when none listened.
int connecte(const sockaddr_un &a)
{
    const QDeadlineTimer delai(kConnexionMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0)
            return fd;
        // Not listening yet, a socket of a killed game not yet replaced, or a full queue of
        // callers: a connect that would wait returns at once, and is tried again.
        ::close(fd);
        if (delai.hasExpired())
            return -1;
        QThread::msleep(20);
    }
}

} // namespace

QString InstanceUnique::chemin(const QString &dossier)
{
    QString canonique = QFileInfo(dossier).canonicalFilePath();
    if (canonique.isEmpty())
        canonique = QFileInfo(dossier).absoluteFilePath();
    const QByteArray prive = dossierDesVerrous();
    if (prive.isEmpty())
        return {};
    const QByteArray empreinte =
        QCryptographicHash::hash(canonique.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QFile::decodeName(prive + "/vistalou-" + empreinte + ".socket");
}

InstanceUnique::InstanceUnique(const QString &dossier) : m_chemin(chemin(dossier))
{
    sockaddr_un a;
    const QByteArray socket = QFile::encodeName(m_chemin);
    if (!adresse(socket, a))
        return;
    // The lock decides who is first; the kernel lets it go when the process ends, however.
    const QByteArray verrou = socket.chopped(int(qstrlen(".socket"))) + ".verrou";
    const int v = ::open(verrou.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (v < 0)
        return;
    if (::flock(v, LOCK_EX | LOCK_NB) != 0) {
        m_prise = errno == EWOULDBLOCK;
        ::close(v);
        return;
    }
    m_verrou = v;
    // What is there was left by a game that ended without removing it: no one listens on it.
    ::unlink(socket.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::listen(fd, SOMAXCONN) == 0) {
        m_ecoute = fd;
        return;
    }
    ::close(fd);
}

InstanceUnique::~InstanceUnique()
{
    m_notifieur.reset();
    if (m_ecoute >= 0) {
        // Removed while the lock is held, so that it is never the next first's socket.
        ::unlink(QFile::encodeName(m_chemin).constData());
        ::close(m_ecoute);
    }
    if (m_verrou >= 0)
        ::close(m_verrou);
}

InstanceUnique::Reponse InstanceUnique::appelleLaPremiere(Demande demande)
{
    sockaddr_un a;
    if (!adresse(QFile::encodeName(m_chemin), a))
        return Reponse::Aucune;
    const int fd = connecte(a);
    if (fd < 0)
        return Reponse::Aucune;
    Reponse reponse = Reponse::Aucune;
    const char octet = char(demande);
    // Only a start of this account is obeyed, whatever its socket's folder let through.
    if (memeCompte(fd) && ::send(fd, &octet, 1, MSG_NOSIGNAL) == 1) {
        const char recu = octetDans(fd, kReponseMs);
        if (recu == char(Reponse::Faite) || recu == char(Reponse::CarnetSeul))
            reponse = Reponse(recu);
    }
    ::close(fd);
    return reponse;
}

void InstanceUnique::ecoute(QObject *contexte, std::function<Reponse(Demande)> repond)
{
    if (m_ecoute < 0)
        return;
    m_notifieur = std::make_unique<QSocketNotifier>(m_ecoute, QSocketNotifier::Read);
    QObject::connect(m_notifieur.get(), &QSocketNotifier::activated, contexte,
                     [this, repond = std::move(repond)] { reponds(repond); });
}

void InstanceUnique::reponds(const std::function<Reponse(Demande)> &repond)
{
    // Each caller is one connection, one byte it asks and one byte answered.
    for (;;) {
        const int client = ::accept4(m_ecoute, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            break;
        if (!memeCompte(client)) {
            ::close(client);
            continue;
        }
        const Demande demande =
            octetDans(client, kDemandeMs) == char(Demande::Carnet) ? Demande::Carnet
                                                                    : Demande::Devant;
        const char reponse = char(repond(demande));
        (void)::send(client, &reponse, 1, MSG_NOSIGNAL);
        ::close(client);
    }
}
