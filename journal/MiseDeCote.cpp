#include "journal/MiseDeCote.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace miseDeCote {
namespace {

uint32_t grosBoutiste(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// rename() without replacing a file that would already bear the new name.
bool renommeSansEcraser(const QString &de, const QString &vers)
{
    const QByteArray a = QFile::encodeName(de);
    const QByteArray b = QFile::encodeName(vers);
    return ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0;
}

} // namespace

bool fichierTronque(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    unsigned char entete[100];
    if (f.read(reinterpret_cast<char *>(entete), sizeof entete) != qint64(sizeof entete)
        || QByteArray::fromRawData(reinterpret_cast<char *>(entete), 16)
            != QByteArray("SQLite format 3\0", 16))
        return false;
    uint32_t taillePage = uint32_t(entete[16]) << 8 | entete[17];
    if (taillePage == 1)
        taillePage = 65536;
    const uint32_t pages = grosBoutiste(entete + 28);
    // The count is trusted only when the header says it is up to date.
    if (grosBoutiste(entete + 24) != grosBoutiste(entete + 92) || pages == 0)
        return false;
    return qint64(pages) * taillePage > f.size();
}

QString metDeCote(const QString &chemin)
{
    const QString horodatage =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        QString nouveau = chemin + QStringLiteral(".abime-") + horodatage;
        if (n > 1)
            nouveau += QLatin1Char('-') + QString::number(n);
        // Each of the three is free under the new name, or this name is not taken.
        if (QFileInfo::exists(nouveau + QStringLiteral("-wal"))
            || QFileInfo::exists(nouveau + QStringLiteral("-shm")))
            continue;
        if (!renommeSansEcraser(chemin, nouveau)) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        for (const char *suffixe : {"-wal", "-shm"}) {
            const QString compagnon = chemin + QLatin1String(suffixe);
            if (QFileInfo::exists(compagnon))
                renommeSansEcraser(compagnon, nouveau + QLatin1String(suffixe));
        }
        return nouveau;
    }
    return {};
}

} // namespace miseDeCote
