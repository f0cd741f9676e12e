#include "app/ParoleDesTours.h"

#include "game/Catalogue.h"

#include "app/General.h"
#include "voix/Lettres.h"

ParoleDesTours::ParoleDesTours(TCadreGeneral &cadre, std::function<void(const QString &)> dire,
                               std::function<void(const QString &)> enchaine, uint32_t graine,
                               ListeLouanges louanges)
    : m_cadre(cadre), m_dire(std::move(dire)), m_enchaine(std::move(enchaine)),
      m_louanges(std::move(louanges), graine)
{
    connect(&cadre, &TCadreGeneral::tourJoue, this, &ParoleDesTours::suit);
}

void ParoleDesTours::suit(const Tour &tour)
{
    const EtatJeu &etat = m_cadre.etat();
    // The praise is drawn even with the voice off, so that switching it on changes nothing in
    // the order of what follows; it is only not said.
    const QString louange =
        m_louanges.apres(tour, etat.TypeExercice, etat.NumMot >= kTailleCatalogue);
    // Seen as well as heard, even with the voice off.
    if (!louange.isEmpty())
        emit louee();
    if (!m_cadre.direLesMots())
        return;
    if (m_cadre.direLesLettres() && tour.nom && tour.nom->lettreMontree && !tour.motComplet()) {
        for (int i = 1; i <= etat.Nom.size(); ++i) {
            if (tour.nom->nouvelles[i]) {
                if (const QString nom = nomDeLettre(uint8_t(etat.Nom[i - 1]), etat.Caracteres);
                    !nom.isEmpty() && m_dire)
                    m_dire(nom);
                break;
            }
        }
    }
    if (!louange.isEmpty() && m_enchaine)
        m_enchaine(louange);
}
