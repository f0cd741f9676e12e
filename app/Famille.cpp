#include "app/Famille.h"

#include "app/ChoixEnfant.h"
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

Famille::Famille(TCadreGeneral &cadre, Journal &journal, QObject *parent)
    : QObject(parent), m_cadre(cadre), m_journal(journal), m_enregistreur(journal, cadre.etat())
{
    connect(&m_cadre, &TCadreGeneral::tourJoue, &m_enregistreur, &EnregistreurTours::enregistre);
    connect(&m_journal, &Journal::pret, this, &Famille::journalPret);
    // Quit cuts the word in play, once the game is saved.
    m_cadre.demandeFin = [this, fin = m_cadre.demandeFin] {
        m_enregistreur.coupe();
        fin();
    };
}

Famille::~Famille() = default;

void Famille::demarre()
{
    if (m_journal.ouvertureFaite())
        QMetaObject::invokeMethod(this, &Famille::journalPret, Qt::QueuedConnection);
    else
        m_journal.ouvre();
}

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
    cadre.jeu().regles().setMotsAjoutes(mots);
    cadre.reprendsPartie([&cadre](EtatJeu &e) { return cadre.litFichierPartie(e); });
}

void Famille::chargeMots()
{
    const QList<journal::MotAjoute> mots = m_journal.motsAjoutes();
    const QList<MotAjouteJeu> jeu = motsPourLeJeu(mots);
    m_cadre.jeu().regles().setMotsAjoutes(jeu);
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
    // The game of the file is in play since the start: its child plays unless another is chosen.
    for (const journal::Enfant &e : m_enfants)
        if (e.partieDansFichier)
            m_enfant = e;
    if (m_enfants.size() < 2) {
        if (m_enfant.id) {
            prends(m_enfant);
            m_enregistreur.commence(m_enfant.id);
        }
        emit joue();
        return;
    }
    m_bouton = new BoutonEnfant(&m_cadre);
    connect(m_bouton, &BoutonEnfant::clique, this, &Famille::montreChoix);
    m_bouton->setImage(imageDe(m_enfant.image));
    m_bouton->show();
    montreChoix();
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
            m_cadre.setFocus();
        });
    }
    // Back to the game with Escape only once a child plays.
    m_choix->montre(m_enfants, &Famille::imageDe, m_enfant.id, m_enregistreur.enfant() != 0);
}

void Famille::sauveCourant()
{
    EtatJeu &etat = m_cadre.etat();
    if (m_enfant.partieDansFichier) {
        if (!ecritFichierParametres(etat))
            m_cadre.bip();
    } else {
        m_journal.sauvePartie(m_enfant.id, ecritParametres(etat));
    }
}

void Famille::prends(const journal::Enfant &enfant)
{
    m_enfant = enfant;
    // The child's words, from their next one.
    QList<int> ajoutes;
    for (const MotAjouteJeu &m : m_cadre.jeu().regles().motsAjoutes())
        ajoutes.append(m.index);
    m_cadre.jeu().regles().setListe(
        enfant.id ? resoudsChoix(choixDe(m_journal.liste(enfant.id)), themesEmbarques(), ajoutes)
                  : QList<int>());
    if (enfant.partieDansFichier) {
        m_cadre.ecritPartie = [](EtatJeu &e) { return ecritFichierParametres(e); };
    } else {
        m_cadre.ecritPartie = [this, id = enfant.id](EtatJeu &e) {
            m_journal.sauvePartie(id, ecritParametres(e));
            return m_journal.disponible();
        };
    }
    if (m_bouton)
        m_bouton->setImage(imageDe(enfant.image));
}

void Famille::choisis(journal::IdEnfant id)
{
    if (m_choix)
        m_choix->hide();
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
        if (nouveau.partieDansFichier) {
            m_cadre.reprendsPartie([this](EtatJeu &e) { return m_cadre.litFichierPartie(e); });
        } else {
            const std::optional<QByteArray> partie = m_journal.partie(nouveau.id);
            // A child who has not played yet starts as a first start does, without the beep.
            m_cadre.reprendsPartie([this, &partie](EtatJeu &e) {
                if (partie)
                    litParametres(*partie, e, m_cadre.motExiste());
                return true;
            });
        }
        prends(nouveau);
    } else {
        prends(*choisi);
    }
    if (m_enregistreur.enfant() != id)
        m_enregistreur.commence(id);
    emit joue();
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
    if (m_enfants.size() >= 2 && !m_bouton) {
        m_bouton = new BoutonEnfant(&m_cadre);
        connect(m_bouton, &BoutonEnfant::clique, this, &Famille::montreChoix);
        m_bouton->show();
    } else if (m_enfants.size() < 2 && m_bouton) {
        delete m_bouton;
        m_bouton = nullptr;
        if (m_choix)
            m_choix->hide();
    }
    if (courant) {
        prends(*courant);
        // The word in play was removed: the child goes on with another.
        if (!m_cadre.jeu().regles().motExiste(m_cadre.etat().NumMot))
            m_cadre.NouveauMot();
        return;
    }
    // The child in play was removed: nothing of theirs is saved again, least of all over the
    // game the file now holds for another.
    m_enregistreur.coupe();
    m_enfant = {};
    m_cadre.ecritPartie = [](EtatJeu &) { return true; };
    if (m_enfants.size() >= 2) {
        montreChoix();
        return;
    }
    if (fichier) {
        const journal::Enfant seul = *fichier;
        m_cadre.reprendsPartie([this](EtatJeu &e) { return m_cadre.litFichierPartie(e); });
        prends(seul);
        m_enregistreur.commence(seul.id);
        emit joue();
    }
}
