#include "carnet/Impression.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

FonctionImpression fonctionImpression()
{
    // Where the installation puts it, from the installed program; in the build's tree, beside
    // the program (and the tests) itself. Only these two: no folder from outside.
    static const FonctionImpression fonction = []() -> FonctionImpression {
        const QDir ici(QCoreApplication::applicationDirPath());
        for (const QString &chemin : {ici.filePath(QStringLiteral(VISTALOU_MODULE_INSTALLE)),
                                      ici.filePath(QStringLiteral("libvistalou_impression.so"))}) {
            if (!QFileInfo::exists(chemin))
                continue;
            // Never unloaded: the QLibrary object goes, the module stays.
            QLibrary module(chemin);
            if (auto f = reinterpret_cast<FonctionImpression>(module.resolve(kFonctionImpression)))
                return f;
        }
        return nullptr;
    }();
    return fonction;
}
