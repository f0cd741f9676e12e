#include "app/Carnets.h"
#include "app/EnLigne.h"
#include "app/InstanceUnique.h"
#include "app/Options.h"
#include "app/Programme.h"
#include "app/StyleVistalou.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// A start in a folder that another game holds: the first is asked to come forward (or to open
// its notebook), and this one ends; the terminal's commands wait for it to quit.
int passeALaPremiere(InstanceUnique &instance, const OptionsLancement &options)
{
    switch (options.suite) {
    case OptionsLancement::Suite::Carnet:
        return instance.appelleLaPremiere(InstanceUnique::Demande::Carnet) ? 0 : 1;
    case OptionsLancement::Suite::Enfants:
    case OptionsLancement::Suite::ImporteListe:
        std::fputs("vistalou : un jeu est ouvert dans ce dossier ; quittez-le d'abord.\n", stderr);
        return 1;
    default:
        return instance.appelleLaPremiere() ? 0 : 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before the toolkit starts, so that --help and a mistake are told without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const OptionsLancement options = analyseOptions(arguments);
    if (options.suite == OptionsLancement::Suite::Aide) {
        std::fputs(texteUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.suite == OptionsLancement::Suite::Erreur) {
        std::fprintf(stderr, "vistalou : %s\n%s", options.message.toLocal8Bit().constData(),
                     texteUsage().toLocal8Bit().constData());
        return 2;
    }
    // One game per folder: a second start brings the first forward and ends.
    InstanceUnique instance(QDir::currentPath());
    if (instance.prise())
        return passeALaPremiere(instance, options);
    if (options.suite == OptionsLancement::Suite::Enfants
        || options.suite == OptionsLancement::Suite::ImporteListe) {
        QCoreApplication app(argc, argv);
        return options.suite == OptionsLancement::Suite::Enfants
            ? EnLigne::changeEnfants(options)
            : EnLigne::importeListe(options);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    if (options.suite == OptionsLancement::Suite::Carnet)
        return Carnets::seul();
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);
    Programme programme(options, instance);
    return QApplication::exec();
}
