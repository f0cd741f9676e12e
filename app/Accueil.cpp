#include "app/Accueil.h"

#include "app/General.h"
#include "game/FichierParametres.h"

#include <QFileInfo>


bool accueilleAuPremierDemarrage(TCadreGeneral &cadre, const std::function<ReglagesAge()> &demande,
                                 const QString &fichier)
{
    const QFileInfo info(fichier);
    if (info.exists() || info.isSymLink())
        return false;
    cadre.accueille(demande());
    // A folder that cannot be written asks again next time, which is all that is lost.
    EtatJeu partie = cadre.etat();
    ecritFichierParametres(partie, fichier);
    return true;
}
