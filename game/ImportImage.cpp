#include "game/ImportImage.h"

#include "game/FichierBorne.h"
#include "game/FormatsImage.h"
#include "game/LecteurBmp.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cstring>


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

QString arretee(const ArretImport &arret, const QString &nom)
{
    return arret.annulee ? QStringLiteral("La lecture de « %1 » est annulée.").arg(nom)
                         : QStringLiteral("L'image « %1 » est trop longue à lire : "
                                          "choisissez-en une autre.")
                               .arg(nom);
}

// The file's bytes as a decoder reads them, which it stops giving once the reading is to
// stop: the decoders read as they go, so each ends soon after, on what it has. Not a QBuffer,
// whose bytes Qt's JPEG reader takes whole at once.
class OctetsInterruptibles : public QIODevice {
public:
    OctetsInterruptibles(const QByteArray &octets, const ArretImport *arret)
        : m_octets(octets), m_arret(arret)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_octets.size(); }

protected:
    qint64 readData(char *donnees, qint64 taille) override
    {
        if (m_arret && m_arret->arretee())
            return -1;
        const qint64 n = std::min(taille, qint64(m_octets.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(donnees, m_octets.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &m_octets;
    const ArretImport *m_arret;
};

// What the bytes say, for the formats whose decoders do not tell: a cut file, too many scans,
// the size claimed. Empty when nothing is against the file.
QString refusDeStructure(const QByteArray &format, const QByteArray &octets, const QString &nom)
{
    if (format == "jpeg") {
        const StructureJpeg jpeg = structureJpeg(octets);
        if (jpeg.passes > kPassesJpegMax)
            return QStringLiteral("L'image « %1 » est faite de trop de passes (plus de %2) : "
                                  "enregistrez-la de nouveau en JPEG ordinaire ou en PNG.")
                .arg(nom)
                .arg(kPassesJpegMax);
        if (!jpeg.complete)
            return abimee(nom);
    } else if (format == "gif") {
        const StructureGif gif = structureGif(octets);
        if (tropDePixels(gif.taille))
            return tropGrande(nom, gif.taille);
        if (!gif.complete)
            return abimee(nom);
    } else if (format == "bmp") {
        if (const QSize taille = tailleBmp(octets); taille.isValid() && tropDePixels(taille))
            return tropGrande(nom, taille);
    }
    return {};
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

ImageImportee importeImage(const QString &chemin, const ArretImport *arret)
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

    OctetsInterruptibles tampon(lu.octets, arret);
    // The content decides, never the file's name; and only the formats the game names.
    QImageReader lecteur(&tampon);
    lecteur.setAllocationLimit(kAllocationImportMo);
    const QByteArray format = lecteur.format();
    if (arret && arret->arretee())
        return refus(arretee(*arret, nom));
    static const QByteArrayList formats{"png", "jpeg", "bmp", "webp", "gif"};
    if (!formats.contains(format) || !lecteur.canRead())
        return refus(
            QStringLiteral("Le fichier « %1 » n'est pas une image que le jeu sait lire.").arg(nom));

    if (const QString refuse = refusDeStructure(format, lu.octets, nom); !refuse.isEmpty())
        return refus(refuse);
    // The size the header claims, checked before a single pixel is decoded.
    if (const QSize annoncee = lecteur.size(); annoncee.isValid() && tropDePixels(annoncee))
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
        image = lecteur.read();
    }
    // What a decoder stopped on the way gave is not the picture.
    if (arret && arret->arretee())
        return refus(arretee(*arret, nom));
    if (image.isNull())
        return refus(abimee(nom));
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
