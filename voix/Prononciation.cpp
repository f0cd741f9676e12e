#include "voix/Prononciation.h"

#include <QFile>

#include <array>

namespace {

// 0x80..0x9F, the only range where Windows-1252 differs from Latin-1. The engine has the same
// table; the speech module links Qt Core only, so it keeps its own.
constexpr std::array<char16_t, 32> kHaut = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString depuisCp1252(QByteArrayView octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (char o : octets) {
        const auto c = uint8_t(o);
        texte.append(c >= 0x80 && c < 0xA0 ? QChar(kHaut[c - 0x80]) : QChar(c));
    }
    return texte;
}

} // namespace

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
