#include "app/Carnets.h"

#include "app/Famille.h"
#include "app/General.h"
#include "app/InstanceUnique.h"
#include "app/SourceEcole.h"
#include "app/SourceJournal.h"
#include "carnet/Carnet.h"
#include "carnet/CarnetClasse.h"
#include "carnet/ConnexionMaitre.h"
#include "carnet/QuestionAdulte.h"
#include "journal/Journal.h"
#include "voix/Voix.h"

#include <QApplication>
#include <QEventLoop>

// The notebook over the game, modal: the game waits while an adult reads it or changes the
// children, and takes the changed children up when it closes. Behind the adults' question.
void Carnets::ouvreSurLeJeu(TCadreGeneral &cadre, Journal &journal, Famille &famille, Voix &voix,
                            const std::optional<ConfigEcole> &ecole)
{
    if (QApplication::activeModalWidget())
        return;
    voix.setSuspendue(true);
    if (ecole) {
        // The class follows the server: the game's cache takes up what the teacher changed.
        if (ouvreClasse(*ecole, &cadre))
            famille.recharge();
    } else if (DialogueQuestionAdulte::demande(&cadre)) {
        journal.attendsOuverture();
        SourceJournal source(journal);
        // The game waits behind the notebook: the voice is the notebook's "Écouter".
        voix.setSuspendue(false);
        source.dire = [&voix](const QString &texte) { voix.disTexte(texte); };
        TCarnet carnet(source, &cadre);
        // On the child who is playing.
        carnet.choisisEnfant(famille.enfant());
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

bool Carnets::ouvreClasse(const ConfigEcole &ecole, QWidget *parent, QWidget **ouvert)
{
    SourceEcole source(ecole);
    if (!ConnexionMaitre::demande(source, parent))
        return false;
    TCarnetClasse carnet(source, parent);
    if (parent)
        carnet.setWindowModality(Qt::ApplicationModal);
    QEventLoop boucle;
    QObject::connect(&carnet, &TCarnetClasse::ferme, &boucle, &QEventLoop::quit);
    if (ouvert)
        *ouvert = &carnet;
    carnet.show();
    boucle.exec();
    if (ouvert)
        *ouvert = nullptr;
    return true;
}

// vistalou --carnet: the notebook alone, behind the adults' question (the teacher's login
// at school).
void Carnets::viensDevant(QWidget *fenetre)
{
    if (QWidget *modale = QApplication::activeModalWidget())
        fenetre = modale;
    if (!fenetre)
        return;
    if (fenetre->isMinimized())
        fenetre->showNormal();
    fenetre->raise();
    fenetre->activateWindow();
}

int Carnets::seul(InstanceUnique &instance)
{
    QObject appels;
    QWidget *carnetOuvert = nullptr;
    instance.ecoute(&appels, [&carnetOuvert](InstanceUnique::Demande demande) {
        viensDevant(carnetOuvert);
        return demande == InstanceUnique::Demande::Carnet ? InstanceUnique::Reponse::Faite
                                                          : InstanceUnique::Reponse::CarnetSeul;
    });
    QString erreur;
    if (const std::optional<ConfigEcole> ecole = ConfigEcole::lis(erreur)) {
        ouvreClasse(*ecole, nullptr, &carnetOuvert);
        return 0;
    }
    if (!DialogueQuestionAdulte::demande(nullptr))
        return 0;
    Journal journal;
    journal.ouvre();
    journal.attendsOuverture();
    SourceJournal source(journal);
    Voix voix;
    source.dire = [&voix](const QString &texte) { voix.disTexte(texte); };
    TCarnet carnet(source);
    carnetOuvert = &carnet;
    carnet.show();
    return QApplication::exec();
}
