#pragma once

#include <QByteArray>
#include <QSize>

// What the bytes of a picture file from outside say before a decoder sees them: the checks
// that Qt's readers leave out, each over the file's structure alone, in one pass and without
// decoding a pixel.

// A JPEG decoder goes over the whole picture once for each scan: past this many, a small
// picture would take minutes. An ordinary progressive file has about ten.
inline constexpr int kPassesJpegMax = 300;

struct StructureJpeg {
    // The end marker comes after the last scan (Qt's reader fills a cut file with grey and
    // reports success).
    bool complete = false;
    // The scans counted, up to one past kPassesJpegMax, where the count stops.
    int passes = 0;
};
StructureJpeg structureJpeg(const QByteArray &octets);

struct StructureGif {
    // Every block ends within the file, with at least one whole picture (Qt's reader shows a
    // cut file's missing rows black and reports success).
    bool complete = false;
    // The screen the file claims, grown to hold its first picture.
    QSize taille;
};
StructureGif structureGif(const QByteArray &octets);

// The size a BMP file's header claims, which Qt's reader does not give for a header its
// file is too short for; invalid when the header is cut.
QSize tailleBmp(const QByteArray &octets);
