/*
 * Reads the embedded word list on the first call and shares that one list afterwards, each entry
 * already in Windows-1252, while decoupeEntree cuts an entry on demand.
 */
#include "game/Catalogue.h"

#include "game/Cp1252.h"
#include "game/LignesDonnees.h"

#include <QFile>
#include <QString>

namespace {

constexpr qsizetype kTailleCodeMax = 8;

QList<QByteArray> chargeCatalogueEmbarque()
{
    QFile fichier(QStringLiteral(":/assets/catalogue.txt"));
    if (!fichier.open(QIODevice::ReadOnly))
        qFatal("The embedded word catalogue is missing");
    return lisCatalogue(fichier.readAll());
}

} // namespace

QList<QByteArray> lisCatalogue(QByteArrayView utf8)
{
    QList<QByteArray> entrees;
    entrees.reserve(kTailleCatalogue);
    for (const QString &ligne : lignesDonnees(utf8))
        entrees.append(versCp1252(ligne));
    return entrees;
}

const QList<QByteArray> &catalogueEmbarque()
{
    static const QList<QByteArray> entrees = chargeCatalogueEmbarque();
    return entrees;
}

EntreeCatalogue decoupeEntree(QByteArrayView entree)
{
    const qsizetype barre = entree.indexOf('/');
    if (barre < 0)
        return {entree.toByteArray(), {}};
    // first() may not ask for more bytes than remain, hence the qMin: "chat/ABCDEFGHIJ" gives the
    // code "ABCDEFGH", and "chat/" an empty one.
    return {entree.first(barre).toByteArray(),
            entree.sliced(barre + 1).first(qMin(kTailleCodeMax, entree.size() - barre - 1)).toByteArray()};
}
