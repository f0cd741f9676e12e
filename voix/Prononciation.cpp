/*
 * Maps a catalogue name to the text for the voice, through an embedded table that is parsed on
 * first use and stays empty if its resource cannot be opened.
 */
#include "voix/Prononciation.h"

#include "game/Cp1252.h"
#include "game/LignesDonnees.h"

#include <QFile>

QHash<QString, QString> lisPrononciations(QByteArrayView utf8)
{
    QHash<QString, QString> table;
    for (const QString &ligne : lignesDonnees(utf8)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 2 || champs[0].isEmpty() || champs[1].isEmpty())
            continue;
        // A name listed twice keeps its last line.
        table.insert(champs[0], champs[1]);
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
    // The name is also the default value, so one without an override is said as written.
    return prononciationsEmbarquees().value(nom, nom);
}
