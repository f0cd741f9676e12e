#pragma once

#include <QByteArray>
#include <QString>

// A file from outside the game read whole, safely: through a descriptor checked to be a
// regular file (its name could be swapped for a pipe once looked at, and a pipe opened
// without O_NONBLOCK would block), and never more than a limit, should it grow meanwhile.
struct LectureBornee {
    enum class Echec {
        Aucun,
        Absent,        // no such file
        Illisible,     // it cannot be opened or read
        PasOrdinaire,  // a folder, a pipe, a device
        TropGros,      // more than the limit
    };
    QByteArray octets;
    Echec echec = Echec::Aucun;
};

LectureBornee litFichierBorne(const QString &chemin, qint64 octetsMax);

// Why the file named nom could not be read, in French for the adult; a file that is not a
// regular one and one too large are told in the caller's words.
QString messageLecture(LectureBornee::Echec echec, const QString &nom, const QString &pasOrdinaire,
                       const QString &tropGros);
