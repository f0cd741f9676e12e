#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>

// The picture an adult gives to an own word: a file from outside the game, trusted in
// nothing. Only the notebook calls this, so the image plugins load there, never at the
// game's start.

// The largest picture accepted, in pixels (a 48-megapixel photo is refused; 40 million
// pixels is about 7 300 x 5 500), and the largest file read.
inline constexpr qint64 kPixelsImportMax = 40'000'000;
inline constexpr qint64 kTailleFichierImportMax = 64 * 1024 * 1024;
// No decoder may allocate more than this, in MB: the largest accepted picture in 32 bits.
inline constexpr int kAllocationImportMo = int((kPixelsImportMax * 4 + (1 << 20) - 1) >> 20);

struct ImageImportee {
    QImage image;    // null when refused
    QString erreur;  // why, in French for the adult; empty when read
};

// What ends a reading under way, from another thread: the adult who cancels it, or its
// deadline.
struct ArretImport {
    std::atomic<bool> annulee{false};
    QDeadlineTimer delai{QDeadlineTimer::Forever};
    bool arretee() const { return annulee || delai.hasExpired(); }
};

// Reads the picture file at chemin: PNG, JPEG, BMP, WebP or GIF, whatever its name, and no
// other format. A folder, a pipe or another special file, a missing or unreadable file, a
// file that is no such picture, a cut or broken picture, a JPEG of too many scans and a
// picture larger than kPixelsImportMax are each refused with their message, without blocking
// and without decoding more than the limit. With arret, the decoding stops soon after it is
// cancelled or its deadline passes, and the picture is refused with a message that says so.
ImageImportee importeImage(const QString &chemin, const ArretImport *arret = nullptr);

// The side of an own word's picture, as the game shows it.
inline constexpr int kCoteImageMot = 64;

// The square cadre (in the photo's pixels; moved and shrunk into the photo when it goes
// past its edges) cut out of photo and scaled smoothly to 64 x 64, opaque: what is
// transparent shows the game's aqua.
QImage cadreImage(const QImage &photo, QRect cadre);
// The frame clamped as cadreImage clamps it: square, inside the photo, at least 1 pixel.
QRect cadreDansPhoto(QSize photo, QRect cadre);
