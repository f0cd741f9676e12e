/*
 * Lets one process per folder own an abstract Unix socket, and lets later ones send it a one-byte
 * request. The constructor tries to bind the name derived from the folder; a process that finds it
 * taken can call appelleLaPremiere, while the owner calls ecoute to have its event loop accept the
 * requests. Callers that connect before ecoute wait in the socket's queue.
 */
#include "app/InstanceUnique.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <poll.h>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The address of an abstract socket: a name after a zero byte, not a file.
socklen_t adresse(const QByteArray &nom, sockaddr_un &a)
{
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    const size_t n = std::min<size_t>(size_t(nom.size()), sizeof a.sun_path - 1);
    std::memcpy(a.sun_path + 1, nom.constData(), n);
    // The length is part of an abstract name, so it must count the bytes used and no more: for the
    // 49 characters that nom gives (9 and 40 hex digits), the path's offset plus 50.
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

} // namespace

QByteArray InstanceUnique::nom(const QString &dossier)
{
    // Resolving links gives one name to a folder reached by two paths. The result is empty for a
    // folder that does not exist, hence the absolute path instead.
    QString chemin = QFileInfo(dossier).canonicalFilePath();
    if (chemin.isEmpty())
        chemin = QFileInfo(dossier).absoluteFilePath();
    return "vistalou-"
        + QCryptographicHash::hash(chemin.toUtf8(), QCryptographicHash::Sha1).toHex();
}

InstanceUnique::InstanceUnique(const QString &dossier) : m_nom(nom(dossier))
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un a;
    const socklen_t longueur = adresse(m_nom, a);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), longueur) == 0 && ::listen(fd, 8) == 0) {
        m_ecoute = fd;
        return;
    }
    // Read before close, which could change errno.
    m_prise = errno == EADDRINUSE;
    ::close(fd);
}

InstanceUnique::~InstanceUnique()
{
    // The notifier must go before the descriptor it watches is closed.
    m_notifieur.reset();
    if (m_ecoute >= 0)
        ::close(m_ecoute);
}

bool InstanceUnique::appelleLaPremiere(Demande demande)
{
    // The first may be between its bind and its listen for a moment.
    const QDeadlineTimer delai(2000);
    do {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un a;
        const socklen_t longueur = adresse(m_nom, a);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), longueur) == 0) {
            const char octet = char(demande);
            const bool ok = ::write(fd, &octet, 1) == 1;
            ::close(fd);
            return ok;
        }
        ::close(fd);
        // A failed try is repeated on a new socket after 20 ms, until the 2 seconds are over.
        QThread::msleep(20);
    } while (!delai.hasExpired());
    return false;
}

void InstanceUnique::ecoute(QObject *contexte, std::function<void(Demande)> devant)
{
    if (m_ecoute < 0)
        return;
    m_notifieur = std::make_unique<QSocketNotifier>(m_ecoute, QSocketNotifier::Read);
    QObject::connect(m_notifieur.get(), &QSocketNotifier::activated, contexte,
                     [this, devant = std::move(devant)] {
                         // Each caller is one connection and one byte, what it asks; a caller
                         // that says nothing in time asks for the front.
                         for (;;) {
                             // The listening socket does not block, so accept4 fails once the
                             // queue is empty, and that ends the loop.
                             const int client = ::accept4(m_ecoute, nullptr, nullptr,
                                                          SOCK_CLOEXEC | SOCK_NONBLOCK);
                             if (client < 0)
                                 break;
                             char octet = char(Demande::Devant);
                             pollfd attente{client, POLLIN, 0};
                             // This wait holds up the event loop, for 200 ms at most per caller. A
                             // caller that closes without writing makes read return 0, which also
                             // falls back to Devant.
                             if (::poll(&attente, 1, 200) == 1 && ::read(client, &octet, 1) != 1)
                                 octet = char(Demande::Devant);
                             ::close(client);
                             devant(octet == char(Demande::Carnet) ? Demande::Carnet
                                                                   : Demande::Devant);
                         }
                     });
}
