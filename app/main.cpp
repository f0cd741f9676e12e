#include "app/Accueil.h"
#include "app/General.h"
#include "app/Options.h"
#include "app/ParoleDesTours.h"
#include "app/StyleVistalou.h"
#include "dialogs/Accueil.h"
#include "voix/Voix.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Runs an action once, when the event loop is back after the window's first paint.
class ApresPremierePeinture : public QObject {
public:
    ApresPremierePeinture(QWidget *fenetre, std::function<void()> action)
        : m_fenetre(fenetre), m_action(std::move(action))
    {
        // Watched at the application: the window itself gets no paint where its controls
        // cover it all.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && objet->isWidgetType()
            && static_cast<QWidget *>(objet)->window() == m_fenetre) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, m_action);
        }
        return false;
    }

private:
    QWidget *m_fenetre;
    std::function<void()> m_action;
};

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);

    int zoom = options.zoom;
    if (const QScreen *ecran = QGuiApplication::primaryScreen()) {
        const QSize disponible = ecran->availableGeometry().size();
        if (zoom == OptionsLancement::kZoomAuto) {
            zoom = zoomAutomatique(disponible);
        } else if (const int tient = zoomQuiTient(zoom, disponible); tient < zoom) {
            // A window larger than the screen hides its title bar and its buttons.
            std::fprintf(stderr, "%s\n", messageZoomRamene(zoom, tient).toLocal8Bit().constData());
            zoom = tient;
        }
    } else if (zoom == OptionsLancement::kZoomAuto) {
        zoom = 1;
    }
    Voix voix;
    TCadreGeneral cadre(nullptr, {}, {}, zoom);
    // Before the window shows and before the voice is given to it: the first word said is the
    // one of the age chosen.
    if (options.accueil)
        accueilleAuPremierDemarrage(cadre, [] {
            return DialogueAge::demande(nullptr, DialogueAge::titreAccueil(),
                                        DialogueAge::lignesAccueil());
        });
    voix.setActive(cadre.direLesMots());
    cadre.dire = [&voix](const QByteArray &nom) { voix.dis(nom); };
    cadre.suspendParole = [&voix](bool suspendue) { voix.setSuspendue(suspendue); };
    cadre.activeParole = [&voix](bool active) { voix.setActive(active); };
    ParoleDesTours parole(
        cadre, [&voix](const QString &texte) { voix.disTexte(texte); },
        [&voix](const QString &texte) { voix.enchaine(texte); },
        QRandomGenerator::global()->generate());
    cadre.sansSon = [&voix] { return voix.sansSon(); };
    if (options.pleinEcran)
        cadre.setPleinEcran(true);
    else
        cadre.show();
    // The voice loads on its own thread once the window's first picture is on the screen, and
    // says the first word: loading it holds the dynamic linker's lock, which the first paint
    // would otherwise wait for.
    ApresPremierePeinture premierMot(&cadre, [&cadre, &voix] {
        if (!QApplication::activeModalWidget())
            voix.dis(cadre.etat().Nom);
    });
    return QApplication::exec();
}
