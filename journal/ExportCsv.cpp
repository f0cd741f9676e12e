/*
 * Turns rows of text into CSV bytes: ligne passes each field through champCsv, joins them and
 * writes the row at once to a device that must outlive the writer.
 */
#include "journal/ExportCsv.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr char16_t kSeparateur = u';';

} // namespace

QString champCsv(const QString &champ)
{
    QString c = champ;
    // What a spreadsheet would read as a formula; tab and CR start one in some of them too.
    if (!c.isEmpty() && QStringView(u"=+-@\t\r").contains(c.front()))
        c.prepend(u'\'');
    const bool cite = std::any_of(c.begin(), c.end(), [](QChar x) {
        return x == kSeparateur || x == u',' || x == u'"' || x == u'\t' || x == u'\n'
               || x == u'\r';
    });
    if (!cite)
        return c;
    // The apostrophe is already in, so it lands inside the quotes: =1;2 becomes "'=1;2".
    c.replace(u'"', QStringLiteral("\"\""));
    return u'"' + c + u'"';
}

EcritureCsv::EcritureCsv(QIODevice &sortie) : m_sortie(sortie) {}

bool EcritureCsv::ligne(const QStringList &champs)
{
    if (!m_reussie)
        return false;
    QStringList cites;
    cites.reserve(champs.size());
    for (const QString &c : champs)
        cites << champCsv(c);
    QByteArray octets = (cites.join(QChar(kSeparateur)) + QStringLiteral("\r\n")).toUtf8();
    // The mark goes out with the first row, so an export without rows writes nothing.
    if (m_debut)
        octets.prepend("\xEF\xBB\xBF");
    m_debut = false;
    // A short write counts as a failure too, though part of the row is then out.
    m_reussie = m_sortie.write(octets) == octets.size();
    return m_reussie;
}
