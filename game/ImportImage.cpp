#include "game/ImportImage.h"

#include "game/FichierBorne.h"
#include "game/LecteurBmp.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <climits>

namespace {

ImageImportee refus(QString erreur)
{
    return {QImage(), std::move(erreur)};
}

QString abimee(const QString &nom)
{
    return QStringLiteral("L'image « %1 » est abîmée ou incomplète.").arg(nom);
}

QString tropGrande(const QString &nom, QSize taille)
{
    return QStringLiteral("L'image « %1 » est trop grande (%2 x %3 pixels) : le jeu en prend "
                          "au plus %4 millions de pixels.")
        .arg(nom)
        .arg(taille.width())
        .arg(taille.height())
        .arg(kPixelsImportMax / 1'000'000);
}

bool tropDePixels(QSize taille)
{
    return qint64(taille.width()) * qint64(taille.height()) > kPixelsImportMax;
}

// Qt's JPEG reader fills a cut file with grey and reports success: a whole file has its
// end marker after the start of its scan. The segments before the scan are skipped by
// their lengths, since an embedded thumbnail has its own end marker.
bool jpegComplet(const QByteArray &o)
{
    const auto octet = [&o](qsizetype i) { return uint8_t(o[i]); };
    qsizetype i = 2; // past the start marker
    while (i + 4 <= o.size()) {
        if (octet(i) != 0xFF)
            return false;
        const uint8_t marqueur = octet(i + 1);
        if (marqueur == 0xFF) { // padding
            ++i;
            continue;
        }
        const qsizetype longueur = (qsizetype(octet(i + 2)) << 8) | octet(i + 3);
        if (longueur < 2)
            return false;
        i += 2 + longueur;
        if (marqueur == 0xDA) { // start of scan: the data runs to the end marker
            for (; i + 1 < o.size(); ++i) {
                if (octet(i) == 0xFF && octet(i + 1) == 0xD9)
                    return true;
            }
            return false;
        }
    }
    return false;
}

// The size a BMP file's header claims, which Qt's reader does not give for a header its
// file is too short for; invalid when the header is cut.
QSize tailleBmp(const QByteArray &o)
{
    const auto le = [&o](qsizetype i, int n) {
        quint32 v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = (v << 8) | uint8_t(o[i + k]);
        return v;
    };
    if (o.size() < 26)
        return {};
    const quint32 entete = le(14, 4);
    if (entete == 12)
        return {int(le(18, 2)), int(le(20, 2))};
    if (entete < 40)
        return {};
    const qint64 largeur = qint32(le(18, 4)), hauteur = qint32(le(22, 4));
    // A negative height is a picture stored top down.
    const auto borne = [](qint64 v) { return int(std::min<qint64>(std::abs(v), INT_MAX)); };
    return {borne(largeur), borne(hauteur)};
}

struct Lecture {
    QByteArray octets;
    QString erreur;
};

Lecture litFichier(const QString &chemin, const QString &nom)
{
    LectureBornee lu = litFichierBorne(chemin, kTailleFichierImportMax);
    return {std::move(lu.octets),
            messageLecture(lu.echec, nom,
                           QStringLiteral("« %1 » n'est pas un fichier ordinaire : choisissez "
                                          "une image.")
                               .arg(nom),
                           QStringLiteral("Le fichier « %1 » est trop gros : le jeu lit des "
                                          "images d'au plus %2 Mo.")
                               .arg(nom)
                               .arg(kTailleFichierImportMax >> 20))};
}

} // namespace

ImageImportee importeImage(const QString &chemin)
{
    const QFileInfo info(chemin);
    const QString nom = info.fileName().isEmpty() ? chemin : info.fileName();
    // Told apart before anything is opened; litFichier checks again on the descriptor.
    if (!info.exists())
        return refus(QStringLiteral("Le fichier « %1 » n'existe pas.").arg(nom));
    if (info.isDir())
        return refus(QStringLiteral("« %1 » est un dossier, pas une image.").arg(nom));
    if (!info.isFile())
        return refus(
            QStringLiteral("« %1 » n'est pas un fichier ordinaire : choisissez une image.")
                .arg(nom));

    Lecture lu = litFichier(chemin, nom);
    if (!lu.erreur.isEmpty())
        return refus(lu.erreur);

    const QString pasImage =
        QStringLiteral("Le fichier « %1 » n'est pas une image que le jeu sait lire.").arg(nom);
    QBuffer tampon(&lu.octets);
    tampon.open(QIODevice::ReadOnly);
    // The content decides, never the file's name.
    QImageReader lecteur(&tampon);
    lecteur.setAllocationLimit(kAllocationImportMo);
    const QByteArray format = lecteur.format();
    if (format.isEmpty() || !lecteur.canRead())
        return refus(pasImage);

    // The size the header claims, checked before a single pixel is decoded.
    const QSize annoncee = format == "bmp" ? tailleBmp(lu.octets) : lecteur.size();
    if (annoncee.isValid() && tropDePixels(annoncee))
        return refus(tropGrande(nom, annoncee));

    QImage image;
    if (format == "bmp") {
        // Qt's BMP reader leaves a cut file's missing rows uninitialised; the game's own
        // reader checks every size against the bytes.
        ImageLue bmp = decodeBmp(lu.octets);
        if (bmp.erreur != ErreurImage::Aucune)
            return refus(abimee(nom));
        image = std::move(bmp.image);
    } else {
        if (format == "jpeg" && !jpegComplet(lu.octets))
            return refus(abimee(nom));
        image = lecteur.read();
        if (image.isNull())
            return refus(abimee(nom));
    }
    if (tropDePixels(image.size()))
        return refus(tropGrande(nom, image.size()));
    return {std::move(image), QString()};
}

QRect cadreDansPhoto(QSize photo, QRect cadre)
{
    if (photo.isEmpty())
        return {};
    const int cote =
        std::max(1, std::min({cadre.width(), cadre.height(), photo.width(), photo.height()}));
    const int x = std::clamp(cadre.x(), 0, photo.width() - cote);
    const int y = std::clamp(cadre.y(), 0, photo.height() - cote);
    return {x, y, cote, cote};
}

QImage cadreImage(const QImage &photo, QRect cadre)
{
    const QRect r = cadreDansPhoto(photo.size(), cadre);
    if (r.isEmpty())
        return {};
    const QImage reduite = photo.copy(r).scaled(kCoteImageMot, kCoteImageMot,
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage resultat(kCoteImageMot, kCoteImageMot, QImage::Format_RGB32);
    resultat.fill(QColor(0, 255, 255));
    QPainter peintre(&resultat);
    peintre.drawImage(0, 0, reduite);
    return resultat;
}
