#include "app/Programme.h"

#include "app/Accueil.h"
#include "app/Carnets.h"
#include "app/Options.h"
#include "app/PartieGardee.h"
#include "dialogs/Accueil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScreen>

#include <cstdio>

int Programme::zoomDeDepart(int demande)
{
    const QScreen *ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return demande == OptionsLancement::kZoomAuto ? 1 : demande;
    const QSize disponible = ecran->availableGeometry().size();
    // The letters on the screen make the window taller.
    const QSize client = TCadreGeneral::tailleClient(lisLettresEcran());
    if (demande == OptionsLancement::kZoomAuto)
        return zoomAutomatique(disponible, client);
    const int tient = zoomQuiTient(demande, disponible, client);
    if (tient < demande) {
        // A window larger than the screen hides its title bar and its buttons.
        std::fprintf(stderr, "%s\n", messageZoomRamene(demande, tient).toLocal8Bit().constData());
        return tient;
    }
    return demande;
}

namespace {

// The school's settings of this computer: none for a family, and none when the file is there
// but cannot be used (said on the terminal), the game then being the family's.
std::optional<ConfigEcole> configEcole()
{
    QString erreur;
    std::optional<ConfigEcole> config = ConfigEcole::lis(erreur);
    if (!erreur.isEmpty())
        std::fprintf(stderr, "vistalou : %s\n", erreur.toLocal8Bit().constData());
    return config;
}

// A school computer keeps its class's cache in a folder of the user's, never in the game's
// folder that every pupil plays in.
QString dossierJournal(const std::optional<ConfigEcole> &ecole)
{
    if (!ecole)
        return QStringLiteral(".");
    const QString dossier = Journal::dossierCache(*ecole);
    QDir().mkpath(dossier);
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
    return dossier;
}

Journal::Reglages reglagesJournal(const std::optional<ConfigEcole> &ecole)
{
    Journal::Reglages r;
    r.ecole = ecole;
    return r;
}

} // namespace

Programme::Programme(const OptionsLancement &options, QPointer<TCadreGeneral> &fenetre)
    : m_ecole(configEcole()), m_journal(dossierJournal(m_ecole), reglagesJournal(m_ecole)),
      m_garde(m_journal), m_cadre(m_garde, zoomDeDepart(options.zoom))
{
    fenetre = &m_cadre;
    Famille::reprendsMotAjoute(m_cadre);
    // Before the window shows and before the voice is given to it: the first word said is the
    // one of the age chosen.
    if (options.accueil)
        accueilleAuPremierDemarrage(m_cadre, [] {
            return DialogueAge::demande(nullptr, DialogueAge::titreAccueil(),
                                        DialogueAge::lignesAccueil());
        });
    montre(options);
    // Wired once the window is mapped, before any event is handled: nothing is said or
    // opened before the event loop runs.
    brancheVoix();
    brancheCarnet();
    attendsPremierePeinture(options);
}

void Programme::brancheVoix()
{
    m_voix.setActive(m_cadre.direLesMots());
    m_cadre.suspendParole = [this](bool suspendue) { m_voix.setSuspendue(suspendue); };
    m_cadre.activeParole = [this](bool active) { m_voix.setActive(active); };
    m_parole = std::make_unique<ParoleDesTours>(
        m_cadre, [this](const QString &texte) { m_voix.disTexte(texte); },
        [this](const QString &texte) {
            m_voix.enchaine(texte, ParoleDesTours::kPauseAvantLouange);
        },
        // One number from the system: the shared generator, seeded on its first use, would
        // take a third of a millisecond before the first paint.
        QRandomGenerator::system()->generate());
    QObject::connect(m_parole.get(), &ParoleDesTours::louee, &m_cadre, &TCadreGeneral::felicite);
    m_cadre.sansSon = [this] { return m_voix.sansSon(); };
    m_famille = std::make_unique<Famille>(m_cadre, m_journal, m_garde);
    // An added word is said as the adult wrote how to say it.
    m_cadre.dire = [this](const QByteArray &nom) {
        if (const QString dire = m_famille->prononciation(nom); !dire.isEmpty())
            m_voix.disTexte(dire);
        else
            m_voix.dis(nom);
    };
    m_famille->direPrenom = [this](const QString &prenom) { m_voix.disTexte(prenom); };
    QObject::connect(m_famille.get(), &Famille::joue, &m_cadre, [this] {
        if (!QApplication::activeModalWidget())
            m_cadre.dire(m_cadre.etat().Nom);
    });
}

void Programme::brancheCarnet()
{
    m_cadre.carnetDeClasse = m_ecole.has_value();
    m_cadre.ouvreCarnet = [this] {
        Carnets::ouvreSurLeJeu(m_cadre, m_journal, *m_famille, m_voix, m_ecole);
    };
}

void Programme::montre(const OptionsLancement &options)
{
    // The controls show once the window is mapped: the first control shown starts the
    // accessibility bridge, a connection to the session's bus that takes milliseconds, and
    // the window manager takes the window meanwhile. They are all in its first paint.
    QList<QPointer<QWidget>> controles;
    for (QWidget *controle : m_cadre.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!controle->isWindow() && controle->isVisibleTo(&m_cadre)) {
            controle->hide();
            controles << controle;
        }
    if (options.pleinEcran)
        m_cadre.setPleinEcran(true);
    else
        m_cadre.show();
    for (const QPointer<QWidget> &controle : controles)
        if (controle)
            controle->show();
}

void Programme::attendsPremierePeinture(const OptionsLancement &options)
{
    // The journal opens once the window's first picture is on the screen; then the first
    // word is said, or the chooser shows. The voice loads on its own thread: loading it holds
    // the dynamic linker's lock, which the first paint would otherwise wait for. A game that
    // cannot be kept is told first, over the window.
    const bool verifie = options.verifieSauvegarde;
    m_premierMot = std::make_unique<ApresPremierePeinture>(&m_cadre, [this, verifie] {
        if (verifie)
            PartieGardee::avertitSiNonGardee(&m_cadre);
        m_famille->demarre();
    });
}
