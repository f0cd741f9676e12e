#include "app/General.h"
#include "app/StyleVistalou.h"
#include "voix/Voix.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);

    Voix voix;
    TCadreGeneral cadre;
    voix.setActive(cadre.direLesMots());
    cadre.dire = [&voix](const QByteArray &nom) { voix.dis(nom); };
    cadre.suspendParole = [&voix](bool suspendue) { voix.setSuspendue(suspendue); };
    cadre.activeParole = [&voix](bool active) { voix.setActive(active); };
    cadre.show();
    // The voice loads on its own thread once the window is up, and says the first word.
    QTimer::singleShot(0, &cadre, [&cadre, &voix] {
        if (!QApplication::activeModalWidget())
            voix.dis(cadre.etat().Nom);
    });
    return QApplication::exec();
}
