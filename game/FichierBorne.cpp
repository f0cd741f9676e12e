/*
 * Opens the path once and makes each check on that descriptor, so the file tested is the file
 * read. Type and size are settled before reading, and a failure returns its cause with no bytes.
 * messageLecture turns that cause into a sentence, empty on success.
 */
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
    // Once this succeeds the QFile owns fd and closes it on every return below.
    if (!fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {{}, Echec::Illisible};
    }
    // One byte past the limit reveals a file that grew after fstat: with a limit of 10, 11 bytes
    // read are refused and 10 pass.
    QByteArray octets = fichier.read(octetsMax + 1);
    if (fichier.error() != QFileDevice::NoError)
        return {{}, Echec::Illisible};
    if (octets.size() > octetsMax)
        return {{}, Echec::TropGros};
    return {std::move(octets), Echec::Aucun};
}

QString messageLecture(LectureBornee::Echec echec, const QString &nom, const QString &pasOrdinaire,
                       const QString &tropGros)
{
    switch (echec) {
    case LectureBornee::Echec::Aucun:
        return QString();
    case LectureBornee::Echec::Absent:
        return QStringLiteral("Le fichier « %1 » n'existe pas.").arg(nom);
    case LectureBornee::Echec::Illisible:
        break;
    case LectureBornee::Echec::PasOrdinaire:
        return pasOrdinaire;
    case LectureBornee::Echec::TropGros:
        return tropGros;
    }
    return QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(nom);
}
