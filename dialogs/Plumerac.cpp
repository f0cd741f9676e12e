#include "dialogs/Plumerac.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

void lancePlumerac()
{
    // A fixed name in the current directory: nothing from outside goes into the path.
    const QString dossier = QDir::currentPath();
    const QFileInfo programme(QDir(dossier).absoluteFilePath(QStringLiteral("plumerac.exe")));
    if (!programme.isFile())
        return;
    if (programme.isExecutable()) {
        // Started directly, no shell in between, so the name is never parsed as a command.
        QProcess::startDetached(programme.absoluteFilePath(), {}, dossier);
        return;
    }
    // As the desktop would open the file when double-clicked; its answer is not ours to show.
    QDesktopServices::openUrl(QUrl::fromLocalFile(programme.absoluteFilePath()));
}
