#pragma once

#include "game/ListeImages.h"
#include "game/PlanJeu.h"
#include "game/Regles.h"
#include "game/Tour.h"
#include "game/Tstade.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

// The game operations: each applies its rule step, paints the outcome on the play area it is
// given, asks for a repaint of the rectangle it changed, and says what it did. The commands the
// window calls (Play, Jeu_Suivant, Reponse) return their whole turn; nothing is reported any
// other way, and nothing is thrown.
class Jeu {
public:
    // The state and the play area belong to the window and must outlive the game; the
    // repaint request gets rectangles of the play area's own coordinates.
    Jeu(EtatJeu &etat, Canevas &canevas, std::function<void(const QRect &)> demandeRepaint,
        Graphismes graphismes = Graphismes::embarques(),
        QList<QByteArray> catalogue = Regles::catalogueParDefaut());

    Regles &regles() { return m_regles; }
    const Regles &regles() const { return m_regles; }

    // The picture of entry NumMot over the play area, the letter row blanked; the picture
    // that could not be read, if so (the play area is then left as it was).
    std::optional<ImageIllisible> MiseAJourImage();
    // Draws a new word, shows its picture and lays out its name.
    Tour NouveauMot();
    Bilan AfficheResult();
    void Efface();
    ResultatNom MiseAJourNom(char touche);

    // A typed character: a letter, Enter (13) or the answer key (27).
    Tour Play(char touche);
    Tour Jeu_Suivant();
    Tour Reponse();

private:
    void nouveauMot(Tour &tour);
    void repeint(const QRect &zone);

    EtatJeu &m_etat;
    Regles m_regles;
    PlanJeu m_plan;
    std::function<void(const QRect &)> m_demandeRepaint;
};
