#include "app/Famille.h"

#include "app/ChoixEnfant.h"
#include "app/ClavierEcran.h"
#include "app/Garde.h"
#include "app/General.h"
#include "app/MotsAjoutes.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierParametres.h"
#include "game/LecteurBmp.h"
#include "game/MotPropre.h"
#include "game/Themes.h"
#include "journal/Journal.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

Famille::Famille(TCadreGeneral &cadre, Journal &journal, GardeFamille &garde, QObject *parent)
    : QObject(parent), m_cadre(cadre), m_journal(journal), m_garde(garde),
      m_enregistreur(journal, cadre.etat())
{
    connect(&m_cadre, &TCadreGeneral::tourJoue, &m_enregistreur, &EnregistreurTours::enregistre);
    connect(&m_journal, &Journal::pret, this, &Famille::journalPret);
    // A school's class, as its server changes it.
    connect(&m_journal, &Journal::enfantsChanges, this, &Famille::recharge);
    // Quit cuts the word in play, once the game is saved.
    connect(&m_cadre, &TCadreGeneral::quitte, &m_enregistreur, &EnregistreurTours::coupe);
}

Famille::~Famille() = default;

void Famille::demarre()
{
    // A journal already open will not announce itself again, so journalPret is queued instead:
    // joue() then comes after demarre has returned, as it does when the journal has to be opened.
    if (m_journal.ouvertureFaite())
        QMetaObject::invokeMethod(this, &Famille::journalPret, Qt::QueuedConnection);
    else
        m_journal.ouvre();
}

// An index outside the catalogue, an entry without a picture code and a failed read all give a
// null image. Other sizes keep their proportions: a 128 x 64 picture becomes 64 x 32.
QImage Famille::imageDe(int index)
{
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    if (index < 0 || index >= catalogue.size())
        return {};
    const QByteArray code = decoupeEntree(catalogue[index]).CodeImage;
    if (code.isEmpty())
        return {};
    const ImageLue lue = chargeBmp(
        trouveFichier(QStringLiteral("images"), depuisCp1252(code) + QStringLiteral(".bmp")));
    if (lue.erreur != ErreurImage::Aucune)
        return {};
    // Any size is shown within the tile's square.
    return lue.image.size() == QSize(64, 64)
        ? lue.image
        : lue.image.scaled(64, 64, Qt::KeepAspectRatio, Qt::FastTransformation);
}

void Famille::reprendsMotAjoute(TCadreGeneral &cadre)
{
    QFile fichier(QStringLiteral("vslecrit.dat"));
    if (!fichier.open(QIODevice::ReadOnly))
        return;
    EtatJeu etat;
    etat.Init();
    litParametres(fichier.read(kTailleFichierParametres), etat, [](int32_t) { return true; });
    if (estMotDuCatalogue(etat.NumMot))
        return;
    const QList<MotAjouteJeu> mots = motsPourLeJeu(Journal::litMotsAjoutes());
    if (mots.isEmpty())
        return;
    cadre.changeMotsAjoutes(mots);
    cadre.reprendsPartie([&cadre](EtatJeu &e) { return cadre.litFichierPartie(e); });
}

void Famille::chargeMots()
{
    const QList<journal::MotAjoute> mots = m_journal.motsAjoutes();
    const QList<MotAjouteJeu> jeu = motsPourLeJeu(mots);
    m_cadre.changeMotsAjoutes(jeu);
    m_prononciations.clear();
    for (const journal::MotAjoute &m : mots) {
        const QString dire = m.prononciation.trimmed();
        if (!dire.isEmpty())
            m_prononciations.insert(verifieMotPropre(m.mot, {}).mot, dire);
    }
}

void Famille::journalPret()
{
    if (m_pret)
        return;
    m_pret = true;
    chargeMots();
    m_enfants = m_journal.enfants();
    // The game of the file is in play since the start: its child plays unless another is
    // chosen, with the account's options until the journal gives the child's own.
    for (const journal::Enfant &e : m_enfants)
        if (e.partieDansFichier)
            m_enfant = e;
    if (m_enfant.id)
        m_cadre.changeOptions(m_garde.optionsDe(m_enfant.id));
    // At school the class comes from its server, maybe only once it is reached: the game of
    // the computer plays meanwhile, for nobody.
    if (m_journal.ecole() && m_enfants.isEmpty()) {
        emit joue();
        return;
    }
    if (m_enfants.size() < enfantsPourChoisir()) {
        if (m_enfant.id) {
            prends(m_enfant);
            m_enregistreur.commence(m_enfant.id);
        }
        emit joue();
        return;
    }
    // The chooser shows first on the child who played last.
    if (const std::optional<journal::IdEnfant> dernier = m_journal.dernierEnfant())
        m_selectionDeDepart = *dernier;
    m_bouton = new BoutonEnfant(&m_cadre);
    connect(m_bouton, &BoutonEnfant::clique, this, &Famille::montreChoix);
    m_bouton->setImage(imageDe(m_enfant.image));
    m_bouton->show();
    montreChoix();
}

int Famille::enfantsPourChoisir() const
{
    // A pupil sits at a computer that is not theirs: the chooser always asks who plays.
    return m_journal.ecole() ? 1 : 2;
}

void Famille::montreChoix()
{
    if (!m_choix) {
        m_choix = new ChoixEnfant(&m_cadre);
        m_choix->dire = [this](const QString &prenom) {
            if (direPrenom)
                direPrenom(prenom);
        };
        connect(m_choix, &ChoixEnfant::choisi, this, &Famille::choisis);
        connect(m_choix, &ChoixEnfant::annule, this, [this] {
            m_choix->hide();
            couvreLeJeu(false);
            m_cadre.setFocus();
        });
    }
    // Back to the game with Escape only once a child plays.
    const bool quelquUnJoue = m_enregistreur.enfant() != 0;
    m_choix->montre(m_enfants, &Famille::imageDe,
                    quelquUnJoue || !m_selectionDeDepart ? m_enfant.id : m_selectionDeDepart,
                    quelquUnJoue);
    couvreLeJeu(true);
}

void Famille::couvreLeJeu(bool couvert)
{
    if (ClavierEcran *clavier = m_cadre.clavierEcran())
        clavier->setEnabled(!couvert);
}

void Famille::sauveCourant()
{
    if (!m_garde.gardePartie(m_cadre.etat()) && m_enfant.partieDansFichier)
        m_garde.bip();
}

void Famille::prends(const journal::Enfant &enfant)
{
    m_enfant = enfant;
    // The child's words, from their next one.
    QList<int> ajoutes;
    for (const MotAjouteJeu &m : m_cadre.jeu().regles().motsAjoutes())
        ajoutes.append(m.index);
    m_cadre.changeListe(
        enfant.id ? resoudsChoix(choixDe(m_journal.liste(enfant.id)), themesEmbarques(), ajoutes)
                  : QList<int>());
    m_garde.gardeDans(enfant.partieDansFichier ? GardeFamille::Ou::Fichier
                                               : GardeFamille::Ou::Journal,
                      enfant.id);
    if (m_bouton)
        m_bouton->setImage(imageDe(enfant.image));
}

void Famille::choisis(journal::IdEnfant id)
{
    if (!libreIci(id))
        return;
    if (m_choix)
        m_choix->hide();
    couvreLeJeu(false);
    m_cadre.setFocus();
    const journal::Enfant *choisi = nullptr;
    for (const journal::Enfant &e : m_enfants)
        if (e.id == id)
            choisi = &e;
    if (!choisi)
        return;
    const bool autre = id != m_enfant.id;
    // The game in play at the start is the file's: nothing to save before another is read.
    if (autre && m_enregistreur.enfant() != 0) {
        m_enregistreur.coupe();
        sauveCourant();
    }
    if (autre) {
        const journal::Enfant nouveau = *choisi;
        // Their game with their own options.
        const ReglagesEnfant options = m_garde.optionsDe(nouveau.id);
        if (nouveau.partieDansFichier) {
            m_cadre.reprendsPartie([this](EtatJeu &e) { return m_cadre.litFichierPartie(e); },
                                   options);
        } else {
            const std::optional<QByteArray> partie = m_journal.partie(nouveau.id);
            // A child who has not played yet starts as a first start does, without the beep.
            m_cadre.reprendsPartie(
                [this, &partie](EtatJeu &e) {
                    if (partie)
                        litParametres(*partie, e, m_cadre.motExiste());
                    return true;
                },
                options);
        }
        prends(nouveau);
    } else {
        prends(*choisi);
    }
    if (m_enregistreur.enfant() != id)
        m_enregistreur.commence(id);
    emit joue();
}

// A pupil who plays on another computer of the school is not started here too: the adult is
// told where, kindly, and the chooser stays.
bool Famille::libreIci(journal::IdEnfant id)
{
    if (!m_journal.ecole() || id == m_enregistreur.enfant())
        return true;
    const Synchro::Prise prise = m_journal.prendsEleve(id);
    if (prise.libre)
        return true;
    QString prenom;
    for (const journal::Enfant &e : m_enfants)
        if (e.id == id)
            prenom = e.prenom;
    if (direPrenom)
        direPrenom(QStringLiteral("%1 joue déjà sur un autre ordinateur.").arg(prenom));
    QMessageBox::information(
        m_choix ? static_cast<QWidget *>(m_choix) : &m_cadre, QStringLiteral("Vistalou ?"),
        prise.poste.isEmpty()
            ? QStringLiteral("%1 joue déjà sur un autre ordinateur de l'école.\n\nQuand %1 aura "
                             "fini là-bas, %1 pourra jouer ici.").arg(prenom)
            : QStringLiteral("%1 joue déjà sur l'ordinateur « %2 ».\n\nQuand %1 aura fini "
                             "là-bas, %1 pourra jouer ici.").arg(prenom, prise.poste));
    return false;
}

void Famille::recharge()
{
    if (!m_pret)
        return;
    const QList<journal::Enfant> avant = m_enfants;
    chargeMots();
    m_enfants = m_journal.enfants();
    const journal::Enfant *courant = nullptr;
    const journal::Enfant *fichier = nullptr;
    for (const journal::Enfant &e : m_enfants) {
        if (e.id == m_enfant.id)
            courant = &e;
        if (e.partieDansFichier)
            fichier = &e;
    }
    if (m_enfants.size() >= enfantsPourChoisir() && !m_bouton) {
        m_bouton = new BoutonEnfant(&m_cadre);
        connect(m_bouton, &BoutonEnfant::clique, this, &Famille::montreChoix);
        m_bouton->show();
    } else if (m_enfants.size() < enfantsPourChoisir() && m_bouton) {
        delete m_bouton;
        m_bouton = nullptr;
        if (m_choix)
            m_choix->hide();
        couvreLeJeu(false);
    }
    if (courant) {
        prends(*courant);
        if (m_choix && m_choix->isVisible())
            montreChoix();
        return;
    }
    // The child in play was removed: nothing of theirs is saved again, least of all over the
    // game the file now holds for another.
    m_enregistreur.coupe();
    m_enfant = {};
    m_garde.gardeDans(GardeFamille::Ou::NullePart);
    if (m_enfants.size() >= enfantsPourChoisir()) {
        montreChoix();
        return;
    }
    if (fichier) {
        const journal::Enfant seul = *fichier;
        m_cadre.reprendsPartie([this](EtatJeu &e) { return m_cadre.litFichierPartie(e); },
                               m_garde.optionsDe(seul.id));
        prends(seul);
        m_enregistreur.commence(seul.id);
        emit joue();
    }
}
