/*
 * Each command runs a step of the rules on the single state, paints the outcome through the plan,
 * requests a repaint of the rectangle the plan returns, and hands back a Tour describing what
 * happened. Keys enter by Play, which sends Enter to Jeu_Suivant and other keys but the space to
 * MiseAJourNom. A new word follows a fixed order: draw, picture, then letter row, since the later
 * steps read the entry the draw left in m_etat. Settings, saved games and word lists change the
 * state or the rules first, and only then redraw.
 */
#include "game/Jeu.h"

#include "game/Cp1252.h"
#include "game/LecteurBmp.h"

#include <utility>

Jeu::Jeu(Canevas &canevas, std::function<void(const QRect &)> demandeRepaint,
         Graphismes graphismes, QList<QByteArray> catalogue)
    : m_regles(m_etat, std::move(catalogue)), m_plan(canevas, std::move(graphismes)),
      m_demandeRepaint(std::move(demandeRepaint))
{
    // m_regles was handed m_etat itself, so the state is filled in place here, and prendsEtat
    // later assigns into the same object.
    m_etat.Init();
}

ReglagesEnfant Jeu::reglages() const
{
    return ReglagesEnfant::de(m_etat, m_direLesMots, m_direLesLettres, m_lettresEcran);
}

void Jeu::setSourceGraine(std::function<uint32_t()> source)
{
    m_regles.setSourceGraine(std::move(source));
}

void Jeu::repeint(const QRect &zone)
{
    if (m_demandeRepaint && !zone.isEmpty())
        m_demandeRepaint(zone);
}

std::optional<ImageIllisible> Jeu::MiseAJourImage()
{
    // Comes before CodeImage is read below, and is not undone when the picture then fails to load.
    m_regles.prendsEntree();
    QImage image;
    // An added word's picture is kept with it, never read from the images folder.
    if (const MotAjouteJeu *ajoute = m_regles.motAjoute(m_etat.NumMot)) {
        image = ajoute->image;
    } else {
        const QString fichier = depuisCp1252(m_etat.CodeImage) + QStringLiteral(".bmp");
        // The search ignores case when the exact name is absent, while the message keeps the name
        // as asked: "chat.bmp" may load CHAT.BMP, yet an error still says chat.bmp.
        const ImageLue lue = chargeBmp(trouveFichier(QStringLiteral("./images"), fichier));
        if (lue.erreur != ErreurImage::Aucune) {
            const QString chemin = QStringLiteral("./images/") + fichier;
            return ImageIllisible{chemin, messageErreur(lue.erreur, chemin)};
        }
        image = lue.image;
    }
    repeint(m_plan.dessineImage(image));
    repeint(m_plan.effaceLigne());
    return std::nullopt;
}

ResultatNom Jeu::MiseAJourNom(char touche)
{
    // The cast matters where char is signed: é, 0xE9, arrives as -23 and must reach the rules as
    // 233.
    const ResultatNom r = m_regles.appliqueTouche(uint8_t(touche));
    repeint(m_plan.dessineLigne(m_etat));
    return r;
}

void Jeu::nouveauMot(Tour &tour)
{
    tour.nouveauMot = m_regles.tireMot();
    tour.imageIllisible = MiseAJourImage();
    // The new word is in play all the same, so that its assessment counts only what is typed
    // for it; the old word's letters must not stay under it.
    if (tour.imageIllisible)
        repeint(m_plan.effaceLigne());
    redessineNom(tour, m_regles.commandeDeDepart());
}

Tour Jeu::NouveauMot()
{
    Tour tour;
    nouveauMot(tour);
    return tour;
}

void Jeu::Efface()
{
    repeint(m_plan.effaceResultat(m_etat.ZoneTexte));
}

Bilan Jeu::AfficheResult()
{
    const Bilan bilan = m_regles.evalue();
    repeint(m_plan.dessineBilan(bilan, m_etat.ZoneTexte));
    return bilan;
}

Tour Jeu::Play(char touche)
{
    Tour tour;
    tour.touche = uint8_t(touche);
    // A space ends the turn here: no rule step, no repaint, and only touche is set.
    if (tour.touche == ' ')
        return tour;
    // Capitals count as their small letters, accented ones too: Caps Lock is often on.
    tour.touche = minusculeCp1252(tour.touche);
    if (tour.touche == Regles::kEntree)
        return Jeu_Suivant();
    tour.nom = MiseAJourNom(char(tour.touche));
    return tour;
}

Tour Jeu::Jeu_Suivant()
{
    Tour tour;
    tour.touche = Regles::kEntree;
    switch (m_regles.suite()) {
    case Suite::NouveauMot:
        nouveauMot(tour);
        break;
    case Suite::Bilan:
        tour.bilan = AfficheResult();
        break;
    case Suite::EffaceEtNouveauMot:
        // nouveauMot repaints the picture and the letter row but not the result line, which needs
        // its own clearing.
        Efface();
        tour.resultatEfface = true;
        nouveauMot(tour);
        break;
    }
    return tour;
}

Tour Jeu::Reponse()
{
    Tour tour;
    tour.touche = Regles::kReponse;
    tour.nom = MiseAJourNom(char(Regles::kReponse));
    return tour;
}

void Jeu::prendsOptions(const ReglagesEnfant &options)
{
    m_direLesMots = options.direLesMots;
    m_direLesLettres = options.direLesLettres;
    m_lettresEcran = options.lettresEcran;
}

void Jeu::redessineNom(Tour &tour, uint8_t commande)
{
    tour.nom = MiseAJourNom(char(commande));
}

Tour Jeu::changeReglages(const ReglagesEnfant &reglages)
{
    Tour tour;
    tour.reglagesChanges = true;
    reglages.appliqueA(m_etat);
    m_etat.ParamValides = true;
    prendsOptions(reglages);
    Efface();
    tour.resultatEfface = true;
    redessineNom(tour, Regles::kRedessine);
    return tour;
}

Tour Jeu::changeOptions(const ReglagesEnfant &options)
{
    Tour tour;
    tour.reglagesChanges = true;
    prendsOptions(options);
    return tour;
}

Tour Jeu::annuleReglages()
{
    m_etat.ParamValides = false;
    return {};
}

Tour Jeu::accueille(const ReglagesAge &age)
{
    // The whole state is compared, so an age whose settings are already in force also counts as no
    // change.
    const EtatJeu avant = m_etat;
    appliqueReglagesAge(age, m_etat);
    // "Passer" changes nothing: the start is the usual one.
    if (m_etat == avant)
        return {};
    Tour tour;
    // A word kept here has only its letter row redrawn; its picture is not painted again.
    if (m_regles.motJouable(m_etat.NumMot))
        redessineNom(tour, m_regles.commandeDeDepart());
    else
        nouveauMot(tour);
    tour.reglagesChanges = true;
    return tour;
}

Tour Jeu::prendsEtat(const EtatJeu &etat)
{
    m_etat = etat;
    Tour tour;
    tour.partieReprise = true;
    return tour;
}

Tour Jeu::reprendsPartie(const EtatJeu &partie, bool lue, const ReglagesEnfant &options)
{
    Tour tour;
    tour.partieReprise = true;
    tour.partieIllisible = !lue;
    prendsEtat(partie);
    prendsOptions(options);
    repeint(m_plan.videAire());
    // A first picture that cannot be read leaves the play area empty until the next word.
    tour.imageIllisible = MiseAJourImage();
    if (tour.imageIllisible)
        return tour;
    // Skipped when the picture failed: NumMotPrecedent then keeps the saved value.
    m_etat.NumMotPrecedent = m_etat.NumMot;
    redessineNom(tour, Regles::kRedessine);
    return tour;
}

Tour Jeu::changeMotsAjoutes(QList<MotAjouteJeu> mots)
{
    Tour tour;
    tour.listeChangee = true;
    // The word in play is not checked here; changeListe does that.
    m_regles.setMotsAjoutes(std::move(mots));
    return tour;
}

Tour Jeu::changeListe(QList<int> liste)
{
    Tour tour;
    tour.listeChangee = true;
    // Set before the check, so that a replacement is drawn from the new list. A word that still
    // exists stays in play even if the list leaves it out.
    m_regles.setListe(std::move(liste));
    // The word in play was removed: the child goes on with another, drawn from their words.
    if (!m_regles.motExiste(m_etat.NumMot))
        nouveauMot(tour);
    return tour;
}
