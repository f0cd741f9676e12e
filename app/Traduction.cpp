#include "app/Traduction.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool traduitQtEnFrancais(QCoreApplication &app)
{
    // Owned by the application: Qt reads it at each translated text of the run.
    auto *traduction = new QTranslator(&app);
    if (!traduction->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduction;
        return false;
    }
    return QCoreApplication::installTranslator(traduction);
}
