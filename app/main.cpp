#include "app/Accueil.h"
#include "app/Famille.h"
#include "app/General.h"
#include "app/InstanceUnique.h"
#include "app/MotsAjoutes.h"
#include "app/Options.h"
#include "app/ParoleDesTours.h"
#include "app/PartieGardee.h"
#include "app/SourceJournal.h"
#include "app/StyleVistalou.h"
#include "app/Traduction.h"
#include "carnet/Carnet.h"
#include "carnet/EchangeListe.h"
#include "carnet/QuestionAdulte.h"
#include "dialogs/Accueil.h"
#include "game/FichierParametres.h"
#include "journal/Journal.h"
#include "voix/Voix.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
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

// Opens the folder's journal for a command given in a terminal; what went wrong is told on
// the error output.
bool ouvreJournalEnLigne(Journal &journal)
{
    journal.ouvre();
    if (journal.attendsOuverture())
        return true;
    const auto probleme = journal.probleme();
    std::fprintf(stderr, "vistalou : %s\n",
                 probleme ? probleme->message.toLocal8Bit().constData() : "journal fermé");
    return false;
}

// Adds and removes children, for tests until the parents' notebook does it; prints the
// children left. 0 when every change was made.
int changeEnfants(const OptionsLancement &options)
{
    Journal journal;
    if (!ouvreJournalEnLigne(journal))
        return 1;
    int statut = 0;
    for (const OptionsLancement::Enfant &e : options.enfantsAjoutes)
        if (!journal.ajouteEnfant(e.prenom, e.image))
            statut = 1;
    for (const QString &prenom : options.enfantsRetires) {
        std::optional<journal::IdEnfant> id;
        for (const journal::Enfant &e : journal.enfants())
            if (!id && e.prenom == prenom)
                id = e.id;
        const Journal::Retrait retrait = id ? journal.retireEnfant(*id) : Journal::Retrait{};
        if (!retrait.fait) {
            std::fprintf(stderr, "vistalou : pas d'enfant « %s ».\n",
                         montrable(prenom).toLocal8Bit().constData());
            statut = 1;
            continue;
        }
        if (retrait.prendLeFichier) {
            // The child who takes the file over brings their own game to it.
            EtatJeu etat;
            etat.Init();
            litParametres(retrait.partiePourFichier, etat, motExisteParmi(journal.motsAjoutes()));
            if (!ecritFichierParametres(etat))
                statut = 1;
        }
    }
    std::fputs(texteEnfants(journal.enfants()).toLocal8Bit().constData(), stdout);
    return statut;
}

// vistalou --importe-liste FICHIER: the list's words added to the folder's journal and the
// list given to every child, as a teacher sets up a room of computers.
int importeListeEnLigne(const OptionsLancement &options)
{
    Journal journal;
    if (!ouvreJournalEnLigne(journal))
        return 1;
    SourceJournal source(journal);
    const ImportEnLigne fait = importePourTous(options.fichierListe, source);
    std::fputs(fait.sortie.toLocal8Bit().constData(), stdout);
    for (const QString &ligne : fait.erreurs.split(u'\n', Qt::SkipEmptyParts))
        std::fprintf(stderr, "vistalou : %s\n", ligne.toLocal8Bit().constData());
    return fait.statut;
}

// The notebook over the game, modal: the game waits while an adult reads it or changes the
// children, and takes the changed children up when it closes. Behind the adults' question.
void ouvreCarnet(TCadreGeneral &cadre, Journal &journal, Famille &famille, Voix &voix)
{
    if (QApplication::activeModalWidget())
        return;
    voix.setSuspendue(true);
    if (DialogueQuestionAdulte::demande(&cadre)) {
        journal.attendsOuverture();
        SourceJournal source(journal);
        // The game waits behind the notebook: the voice is the notebook's "Écouter".
        voix.setSuspendue(false);
        source.dire = [&voix](const QString &texte) { voix.disTexte(texte); };
        TCarnet carnet(source, &cadre);
        carnet.setWindowModality(Qt::ApplicationModal);
        QEventLoop boucle;
        QObject::connect(&carnet, &TCarnet::ferme, &boucle, &QEventLoop::quit);
        carnet.show();
        boucle.exec();
        // The children, the added words or a list may have changed: read again.
        famille.recharge();
    }
    voix.setSuspendue(false);
}

// vistalou --carnet: the notebook alone, behind the adults' question.
int carnetSeul()
{
    if (!DialogueQuestionAdulte::demande(nullptr))
        return 0;
    Journal journal;
    journal.ouvre();
    journal.attendsOuverture();
    SourceJournal source(journal);
    Voix voix;
    source.dire = [&voix](const QString &texte) { voix.disTexte(texte); };
    TCarnet carnet(source);
    carnet.show();
    return QApplication::exec();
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

    // One game per folder: a second start brings the first forward and ends; one for the
    // notebook has the game in play open its own.
    InstanceUnique instance(QDir::currentPath());
    if (instance.prise() && options.suite == OptionsLancement::Suite::Carnet)
        return instance.appelleLaPremiere(InstanceUnique::Demande::Carnet) ? 0 : 1;
    if (instance.prise()) {
        if (options.suite == OptionsLancement::Suite::Enfants
            || options.suite == OptionsLancement::Suite::ImporteListe) {
            std::fputs("vistalou : un jeu est ouvert dans ce dossier ; quittez-le d'abord.\n",
                       stderr);
            return 1;
        }
        return instance.appelleLaPremiere() ? 0 : 1;
    }
    if (options.suite == OptionsLancement::Suite::Enfants) {
        QCoreApplication app(argc, argv);
        return changeEnfants(options);
    }
    if (options.suite == OptionsLancement::Suite::ImporteListe) {
        QCoreApplication app(argc, argv);
        return importeListeEnLigne(options);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    traduitQtEnFrancais(app);
    if (options.suite == OptionsLancement::Suite::Carnet)
        return carnetSeul();
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);

    int zoom = options.zoom;
    if (const QScreen *ecran = QGuiApplication::primaryScreen()) {
        const QSize disponible = ecran->availableGeometry().size();
        // The letters on the screen make the window taller.
        const QSize client = TCadreGeneral::tailleClient(lisLettresEcran());
        if (zoom == OptionsLancement::kZoomAuto) {
            zoom = zoomAutomatique(disponible, client);
        } else if (const int tient = zoomQuiTient(zoom, disponible, client); tient < zoom) {
            // A window larger than the screen hides its title bar and its buttons.
            std::fprintf(stderr, "%s\n", messageZoomRamene(zoom, tient).toLocal8Bit().constData());
            zoom = tient;
        }
    } else if (zoom == OptionsLancement::kZoomAuto) {
        zoom = 1;
    }
    Voix voix;
    // Made first, so that it goes last: what is queued reaches the file before the end.
    Journal journal;
    TCadreGeneral cadre(nullptr, {}, {}, zoom);
    Famille::reprendsMotAjoute(cadre);
    // Before the window shows and before the voice is given to it: the first word said is the
    // one of the age chosen.
    if (options.accueil)
        accueilleAuPremierDemarrage(cadre, [] {
            return DialogueAge::demande(nullptr, DialogueAge::titreAccueil(),
                                        DialogueAge::lignesAccueil());
        });
    voix.setActive(cadre.direLesMots());
    cadre.suspendParole = [&voix](bool suspendue) { voix.setSuspendue(suspendue); };
    cadre.activeParole = [&voix](bool active) { voix.setActive(active); };
    ParoleDesTours parole(
        cadre, [&voix](const QString &texte) { voix.disTexte(texte); },
        [&voix](const QString &texte) { voix.enchaine(texte); },
        QRandomGenerator::global()->generate());
    cadre.sansSon = [&voix] { return voix.sansSon(); };
    Famille famille(cadre, journal);
    // An added word is said as the adult wrote how to say it.
    cadre.dire = [&voix, &famille](const QByteArray &nom) {
        if (const QString dire = famille.prononciation(nom); !dire.isEmpty())
            voix.disTexte(dire);
        else
            voix.dis(nom);
    };
    famille.direPrenom = [&voix](const QString &prenom) { voix.disTexte(prenom); };
    QObject::connect(&famille, &Famille::joue, &cadre, [&cadre] {
        if (!QApplication::activeModalWidget())
            cadre.dire(cadre.etat().Nom);
    });
    cadre.ouvreCarnet = [&cadre, &journal, &famille, &voix] {
        ouvreCarnet(cadre, journal, famille, voix);
    };
    instance.ecoute(&cadre, [&cadre](InstanceUnique::Demande demande) {
        if (cadre.isMinimized())
            cadre.showNormal();
        cadre.raise();
        cadre.activateWindow();
        // Opened once this call is answered, so that the next one is heard meanwhile.
        if (demande == InstanceUnique::Demande::Carnet && cadre.ouvreCarnet)
            QTimer::singleShot(0, &cadre, [&cadre] { cadre.ouvreCarnet(); });
    });
    if (options.pleinEcran)
        cadre.setPleinEcran(true);
    else
        cadre.show();
    // The journal opens once the window's first picture is on the screen; then the first
    // word is said, or the chooser shows. The voice loads on its own thread: loading it holds
    // the dynamic linker's lock, which the first paint would otherwise wait for. A game that
    // cannot be kept is told first, over the window.
    ApresPremierePeinture premierMot(&cadre, [&cadre, &famille, &options] {
        if (options.verifieSauvegarde)
            PartieGardee::avertitSiNonGardee(&cadre);
        famille.demarre();
    });
    return QApplication::exec();
}
