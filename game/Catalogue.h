#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The word catalogue: 608 entries "name/CODE" in Windows-1252 bytes, whose index is the
// word's number (saved games store it, so order and indices never change).

// The number of entries of the game's catalogue.
inline constexpr int kTailleCatalogue = 608;

// Parses the catalogue text (UTF-8, one entry a line). Empty lines and lines starting with
// "#" are skipped; a trailing "\r" is dropped. Each entry is converted to Windows-1252.
QList<QByteArray> lisCatalogue(QByteArrayView utf8);

// The catalogue embedded in the program (resource :/assets/catalogue.txt), parsed once.
const QList<QByteArray> &catalogueEmbarque();

// An entry cut at its first "/": the name before it, the picture code after it, at most
// 8 characters. An entry without "/" is all name and has no code.
struct EntreeCatalogue {
    QByteArray Nom;
    QByteArray CodeImage;
};
EntreeCatalogue decoupeEntree(QByteArrayView entree);
