#include "app/Accueil.h"

#include "app/General.h"
#include "game/FichierParametres.h"
#include "game/Lettrage.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool convient(const EtatJeu &e)
{
    const auto l = e.Nom.size();
    if (l < e.TailleMini || l > e.TailleMaxi)
        return false;
    const bool sansAccents = !e.Accents || e.TypeExercice == Exercice::PremiersPas;
    return !sansAccents || std::none_of(e.Nom.begin(), e.Nom.end(), [](char c) {
        return Lettrage::estAccentuee(uint8_t(c));
    });
}

} // namespace

bool accueilleAuPremierDemarrage(TCadreGeneral &cadre, const std::function<ReglagesAge()> &demande,
                                 const QString &fichier)
{
    const QFileInfo info(fichier);
    if (info.exists() || info.isSymLink())
        return false;
    const EtatJeu avant = cadre.etat();
    appliqueReglagesAge(demande(), cadre.etat());
    // The first word stays when it fits the age, laid out anew for its exercise; otherwise a
    // word that fits is drawn. "Passer" changes nothing, and the start is the usual one.
    if (cadre.etat() == avant) {
    } else if (convient(cadre.etat())) {
        cadre.jeu().MiseAJourNom(char(cadre.jeu().regles().commandeDeDepart()));
    } else {
        cadre.NouveauMot();
    }
    // A folder that cannot be written asks again next time, which is all that is lost.
    ecritFichierParametres(cadre.etat(), fichier);
    return true;
}
