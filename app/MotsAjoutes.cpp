/*
 * Converts added words and word lists between the journal's form and the game's. Pictures are kept
 * as BMP bytes and decoded again when the words are prepared for play. motsPourLeJeu is the one
 * filter: motExisteParmi goes through it, so a word left out of play does not count as existing
 * for a saved game either.
 */
#include "app/MotsAjoutes.h"

#include "game/Catalogue.h"
#include "game/ImportImage.h"
#include "game/LecteurBmp.h"
#include "game/MotPropre.h"

#include <QBuffer>
#include <QSet>

QImage imageDuMotAjoute(const QByteArray &octets)
{
    const ImageLue lue = decodeBmp(octets);
    if (lue.erreur != ErreurImage::Aucune || lue.image.size() != QSize(kCoteImageMot, kCoteImageMot))
        return {};
    return lue.image.convertToFormat(QImage::Format_RGB32);
}

QByteArray octetsDuMotAjoute(const QImage &image)
{
    // Proportions are not kept: a picture twice as wide as it is high is squeezed into the square.
    QImage carre = image.size() == QSize(kCoteImageMot, kCoteImageMot)
        ? image
        : image.scaled(kCoteImageMot, kCoteImageMot, Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    carre.convertToFormat(QImage::Format_RGB888).save(&tampon, "BMP");
    return octets;
}

QList<MotAjouteJeu> motsPourLeJeu(const QList<journal::MotAjoute> &mots)
{
    QList<MotAjouteJeu> jeu;
    for (const journal::MotAjoute &m : mots) {
        // The check against no catalogue gives the name in the game's bytes.
        const VerificationMot nom = verifieMotPropre(m.mot, {});
        const QImage image = imageDuMotAjoute(m.image);
        // Indices below kTailleCatalogue belong to the catalogue, so an added word may not take
        // one.
        if (nom.accepte() && !image.isNull() && m.numMot >= kTailleCatalogue
            && m.numMot <= kIndexMotMax)
            jeu.append({m.numMot, nom.mot, image});
    }
    return jeu;
}

MotExiste motExisteParmi(const QList<journal::MotAjoute> &mots)
{
    QSet<int32_t> indices;
    for (const MotAjouteJeu &m : motsPourLeJeu(mots))
        indices.insert(m.index);
    // The set is captured by value, so the predicate can outlive mots, but it does not see words
    // added later.
    return [indices](int32_t i) { return estMotDuCatalogue(i) || indices.contains(i); };
}

ChoixMots choixDe(const journal::ListeMots &liste)
{
    return {liste.tous, liste.themes, liste.propres, liste.mots};
}

journal::ListeMots listeDe(const ChoixMots &choix)
{
    return {choix.tous, choix.themes, choix.propres, choix.mots};
}
