#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Our own reader of Windows bitmap files. It trusts nothing in the headers: every size,
// offset and count is checked against the bytes before anything is allocated, so a broken
// or hostile file gives an error, never a crash, a hang, a huge allocation or a picture
// with uninitialised pixels.

enum class ErreurImage {
    Aucune,     // the picture was read
    Ouverture,  // the file is missing, is no regular file, or cannot be opened
    Format,     // not a usable Windows bitmap
    Lecture,    // the file ends before what its headers announce
};

struct ImageLue {
    QImage image;  // Format_RGB32, opaque; null unless erreur is Aucune
    ErreurImage erreur = ErreurImage::Aucune;
};

// The largest file chargeBmp reads; a larger one is refused as Format.
inline constexpr qint64 kTailleFichierBmpMax = 64 * 1024 * 1024;

// Decodes the bytes of a whole BMP file.
ImageLue decodeBmp(QByteArrayView octets);

// Reads the file at chemin and decodes it.
ImageLue chargeBmp(const QString &chemin);

// The text the game shows for an error; chemin is the path as the game names it.
// Empty for Aucune.
QString messageErreur(ErreurImage e, const QString &chemin);

// The path of the file nom in dossier: the exact name when it exists, otherwise the first
// entry (in name order) whose name differs only in case, otherwise the exact name anyway
// so that opening it fails as it should.
QString trouveFichier(const QString &dossier, const QString &nom);
