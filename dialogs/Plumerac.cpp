#include "dialogs/Plumerac.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool lancePlumerac()
{
    // A fixed name in the current directory: nothing from outside goes into the path.
    const QString dossier = QDir::currentPath();
    const QFileInfo programme(QDir(dossier).absoluteFilePath(QStringLiteral("plumerac.exe")));
    // A file that is not a program is never handed to the desktop's opener, which could start
    // anything: only a program is started, directly, with no shell to parse its name.
    if (!programme.isFile() || !programme.isExecutable())
        return false;
    return QProcess::startDetached(programme.absoluteFilePath(), {}, dossier);
}
