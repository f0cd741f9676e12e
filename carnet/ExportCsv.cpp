/*
 * Writes a table as CSV text: each field is quoted where needed, joined into a line, and sent to
 * the open device until one write falls short.
 */
#include "carnet/ExportCsv.h"

#include <QIODevice>

QString champCsv(const QString &champ)
{
    if (!champ.contains(u',') && !champ.contains(u'"') && !champ.contains(u'\n')
        && !champ.contains(u'\r'))
        return champ;
    QString c = champ;
    // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b".
    c.replace(u'"', QStringLiteral("\"\""));
    return u'"' + c + u'"';
}

bool ecritCsv(QIODevice &sortie, const QStringList &entete, const QList<QStringList> &lignes)
{
    auto ecritLigne = [&sortie](const QStringList &champs) {
        QStringList cites;
        for (const QString &c : champs)
            cites << champCsv(c);
        const QByteArray octets = (cites.join(u',') + QStringLiteral("\r\n")).toUtf8();
        return sortie.write(octets) == octets.size();
    };
    if (!ecritLigne(entete))
        return false;
    for (const QStringList &l : lignes) {
        if (!ecritLigne(l))
            return false;
    }
    return true;
}
