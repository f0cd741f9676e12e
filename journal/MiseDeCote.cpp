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

// rename() without replacing a file that would already bear the new name.
bool renommeSansEcraser(const QString &de, const QString &vers)
{
    const QByteArray a = QFile::encodeName(de);
    const QByteArray b = QFile::encodeName(vers);
    return ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0;
}

} // namespace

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
            if (QFileInfo::exists(compagnon) || QFileInfo(compagnon).isSymLink())
                renommeSansEcraser(compagnon, nouveau + QLatin1String(suffixe));
        }
        return nouveau;
    }
    return {};
}

} // namespace miseDeCote
