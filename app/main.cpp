#include "app/Carnets.h"
#include "app/EnLigne.h"
#include "app/EnLigneEcole.h"
#include "app/InstanceUnique.h"
#include "app/Options.h"
#include "app/Programme.h"
#include "app/StyleVistalou.h"
#include "app/Traduction.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// A later start in a folder held by another: the first is called, and what it answers told.
int appelleLaPremiere(InstanceUnique &instance, OptionsLancement::Suite suite)
{
    const char *message = "un jeu est ouvert dans ce dossier ; quittez-le d'abord.";
    if (suite != OptionsLancement::Suite::Enfants && suite != OptionsLancement::Suite::ImporteListe) {
        switch (instance.appelleLaPremiere(suite == OptionsLancement::Suite::Carnet
                                               ? InstanceUnique::Demande::Carnet
                                               : InstanceUnique::Demande::Devant)) {
        case InstanceUnique::Reponse::Faite:
            return 0;
        case InstanceUnique::Reponse::CarnetSeul: {
            // At school the notebook alone is the class's.
            QString erreur;
            message = ConfigEcole::lis(erreur)
                ? "le carnet de la classe est ouvert dans ce dossier ; fermez-le pour jouer."
                : "le carnet des parents est ouvert dans ce dossier ; fermez-le pour jouer.";
            break;
        }
        case InstanceUnique::Reponse::Aucune:
            message = "le jeu ouvert dans ce dossier ne répond pas.";
            break;
        }
    }
    std::fprintf(stderr, "vistalou : %s\n", message);
    return 1;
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
    // The school's commands touch the server only, never the folder: no game there holds them.
    using S = OptionsLancement::Suite;
    if (options.suite == S::EcoleInstalle || options.suite == S::EcoleClasseAjoute
        || options.suite == S::EcoleEleveAjoute || options.suite == S::EcoleEleves
        || options.suite == S::EcoleVerifie) {
        QCoreApplication app(argc, argv);
        return EnLigneEcole::lance(options);
    }
    // One game per folder: a second start brings the first forward and ends; one for the
    // notebook has the game in play open its own.
    InstanceUnique instance(QDir::currentPath());
    if (instance.prise())
        return appelleLaPremiere(instance, options.suite);
    if (options.suite == OptionsLancement::Suite::Enfants
        || options.suite == OptionsLancement::Suite::ImporteListe) {
        QCoreApplication app(argc, argv);
        return options.suite == OptionsLancement::Suite::Enfants
            ? EnLigne::changeEnfants(options)
            : EnLigne::importeListe(options);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    traduitQtEnFrancais(app);
    if (options.suite == OptionsLancement::Suite::Carnet)
        return Carnets::seul(instance);
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);
    // Heard before the window is made: making it may already ask the adult something.
    QPointer<TCadreGeneral> fenetre;
    instance.ecoute(qApp, [&fenetre](InstanceUnique::Demande demande) {
        Carnets::viensDevant(fenetre);
        // Opened once this call is answered, so that the next one is heard meanwhile.
        if (demande == InstanceUnique::Demande::Carnet && fenetre)
            QTimer::singleShot(0, fenetre, [fenetre] {
                if (fenetre && fenetre->ouvreCarnet)
                    fenetre->ouvreCarnet();
            });
        return InstanceUnique::Reponse::Faite;
    });
    Programme programme(options, fenetre);
    return QApplication::exec();
}
