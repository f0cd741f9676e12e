/*
 * Decodes the text once, then filters views of its lines, copying only those kept.
 */
#include "game/LignesDonnees.h"

#include <QString>

QStringList lignesDonnees(QByteArrayView utf8)
{
    QStringList lignes;
    const QString texte = QString::fromUtf8(utf8);
    for (QStringView ligne : QStringView(texte).split(u'\n')) {
        // Done before the empty test, so a lone "\r" is skipped too.
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        lignes << ligne.toString();
    }
    return lignes;
}
