/*
 * Finds what the voice says for a letter by turning its byte into a one-character key of the
 * embedded table, which stays empty if the resource cannot be opened.
 */
#include "voix/Lettres.h"

#include "game/Cp1252.h"
#include "game/Lettrage.h"
#include "voix/Prononciation.h"

#include <QFile>

const QHash<QString, QString> &lettresEmbarquees()
{
    static const QHash<QString, QString> table = [] {
        QFile f(QStringLiteral(":/assets/lettres.tsv"));
        return f.open(QIODevice::ReadOnly) ? lisPrononciations(f.readAll())
                                           : QHash<QString, QString>();
    }();
    return table;
}

QString nomDeLettre(uint8_t lettreCp1252, uint8_t lettrage)
{
    uint8_t c = lettreCp1252;
    // The swap comes before the lookup, so in capitals an accented letter never reaches its own
    // entry.
    if (lettrage == Lettrage::Majuscules && Lettrage::estAccentuee(c))
        c = uint8_t(Lettrage::codeInterne(c, Lettrage::Majuscules));
    const char octet = char(c);
    return lettresEmbarquees().value(depuisCp1252(QByteArrayView(&octet, 1)));
}
