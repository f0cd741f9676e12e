#include "game/Jeu.h"

#include "game/Cp1252.h"
#include "game/LecteurBmp.h"

#include <utility>

Jeu::Jeu(EtatJeu &etat, Canevas &canevas, std::function<void(const QRect &)> demandeRepaint,
         Graphismes graphismes, QList<QByteArray> catalogue)
    : m_etat(etat), m_regles(etat, std::move(catalogue)),
      m_plan(canevas, std::move(graphismes)), m_demandeRepaint(std::move(demandeRepaint))
{
}

void Jeu::repeint(const QRect &zone)
{
    if (m_demandeRepaint && !zone.isEmpty())
        m_demandeRepaint(zone);
}

std::optional<ImageIllisible> Jeu::MiseAJourImage()
{
    m_regles.prendsEntree();
    QImage image;
    // An added word's picture is kept with it, never read from the images folder.
    if (const MotAjouteJeu *ajoute = m_regles.motAjoute(m_etat.NumMot)) {
        image = ajoute->image;
    } else {
        const QString fichier = depuisCp1252(m_etat.CodeImage) + QStringLiteral(".bmp");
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
    tour.nom = MiseAJourNom(char(m_regles.commandeDeDepart()));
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
