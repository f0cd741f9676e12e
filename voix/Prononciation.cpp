#include "voix/Prononciation.h"

#include "game/Cp1252.h"

#include <QFile>

QHash<QString, QString> lisPrononciations(QByteArrayView utf8)
{
    QHash<QString, QString> table;
    const QString texte = QString::fromUtf8(utf8);
    for (QStringView ligne : QStringView(texte).split(u'\n')) {
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        const auto champs = ligne.split(u'\t');
        if (champs.size() < 2 || champs[0].isEmpty() || champs[1].isEmpty())
            continue;
        table.insert(champs[0].toString(), champs[1].toString());
    }
    return table;
}

const QHash<QString, QString> &prononciationsEmbarquees()
{
    static const QHash<QString, QString> table = [] {
        QFile f(QStringLiteral(":/assets/prononciation.tsv"));
        return f.open(QIODevice::ReadOnly) ? lisPrononciations(f.readAll())
                                           : QHash<QString, QString>();
    }();
    return table;
}

QString texteADire(QByteArrayView nomCp1252)
{
    const QString nom = depuisCp1252(nomCp1252);
    return prononciationsEmbarquees().value(nom, nom);
}
