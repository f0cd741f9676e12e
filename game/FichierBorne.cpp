#include "game/FichierBorne.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LectureBornee litFichierBorne(const QString &chemin, qint64 octetsMax)
{
    using Echec = LectureBornee::Echec;
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {{}, errno == ENOENT ? Echec::Absent : Echec::Illisible};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {{}, Echec::PasOrdinaire};
    }
    if (st.st_size > octetsMax) {
        ::close(fd);
        return {{}, Echec::TropGros};
    }
    QFile fichier;
    if (!fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {{}, Echec::Illisible};
    }
    QByteArray octets = fichier.read(octetsMax + 1);
    if (fichier.error() != QFileDevice::NoError)
        return {{}, Echec::Illisible};
    if (octets.size() > octetsMax)
        return {{}, Echec::TropGros};
    return {std::move(octets), Echec::Aucun};
}
