#include "game/Catalogue.h"

#include "game/Cp1252.h"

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
    qsizetype debut = 0;
    while (debut < utf8.size()) {
        qsizetype fin = utf8.indexOf('\n', debut);
        if (fin < 0)
            fin = utf8.size();
        QByteArrayView ligne = utf8.sliced(debut, fin - debut);
        debut = fin + 1;
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        if (ligne.isEmpty() || ligne.startsWith('#'))
            continue;
        entrees.append(versCp1252(QString::fromUtf8(ligne)));
    }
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
    return {entree.first(barre).toByteArray(),
            entree.sliced(barre + 1).first(qMin(kTailleCodeMax, entree.size() - barre - 1)).toByteArray()};
}
