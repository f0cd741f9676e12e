#pragma once

#include "game/Ages.h"
#include "game/ListeImages.h"
#include "game/PlanJeu.h"
#include "game/ReglagesEnfant.h"
#include "game/Regles.h"
#include "game/Tour.h"
#include "game/Tstade.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

// The game: its one state, and the operations that change it. Each applies its rule step,
// paints the outcome on the play area it is given, asks for a repaint of the rectangle it
// changed, and says what it did. Every command (a key, Suite, Réponse, new settings, a saved
// game taken up, other words) returns its whole turn; nothing is reported any other way,
// nothing is thrown, and nobody else writes the state.
class Jeu {
public:
    // The play area belongs to the window and must outlive the game; the repaint request gets
    // rectangles of the play area's own coordinates. The state starts as a first start's.
    Jeu(Canevas &canevas, std::function<void(const QRect &)> demandeRepaint,
        Graphismes graphismes = Graphismes::embarques(),
        QList<QByteArray> catalogue = Regles::catalogueParDefaut());
    Jeu(const Jeu &) = delete;
    Jeu &operator=(const Jeu &) = delete;

    const EtatJeu &etat() const { return m_etat; }
    const Regles &regles() const { return m_regles; }
    // The settings in force, with the child's options.
    ReglagesEnfant reglages() const;
    // The draw's generator is re-seeded from this source at each new word (tests: a fixed one).
    void setSourceGraine(std::function<uint32_t()> source);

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

    // The settings an adult chose: they act from the next word, the word on the screen
    // staying as it was laid out, redrawn in the new lettering; the result line is cleared.
    Tour changeReglages(const ReglagesEnfant &reglages);
    // Another child's options (the voice's switches, the letters on the screen) for the game in
    // play; the settings of the 40 bytes and the word stay as they are.
    Tour changeOptions(const ReglagesEnfant &options);
    // The parameters dialog was cancelled: nothing changes but the flag that says so.
    Tour annuleReglages();
    // The first start's welcome: the settings of the child's age. The word in play stays when
    // it fits them, laid out anew for its exercise; otherwise a word that fits is drawn.
    Tour accueille(const ReglagesAge &age);
    // A saved game taken up (the start, another child): the play area is cleared and its word
    // shown as it was left. lue: whether the game could be read (false: a first start's game).
    // The child's options come with it.
    Tour reprendsPartie(const EtatJeu &partie, bool lue, const ReglagesEnfant &options);
    // The state taken as it is given, nothing drawn: the bare step under reprendsPartie.
    Tour prendsEtat(const EtatJeu &etat);
    // The words adults added, playable from now on.
    Tour changeMotsAjoutes(QList<MotAjouteJeu> mots);
    // The words the child is drawn from, from the next word (empty: the whole catalogue); a
    // word in play that went away (an added word removed) is replaced by a new word of theirs.
    Tour changeListe(QList<int> liste);

private:
    void nouveauMot(Tour &tour);
    void repeint(const QRect &zone);
    // The name laid out anew with a command; the letters' outcome goes in the turn.
    void redessineNom(Tour &tour, uint8_t commande);
    // The child's options beyond the 40 bytes.
    void prendsOptions(const ReglagesEnfant &options);

    EtatJeu m_etat;
    Regles m_regles;
    PlanJeu m_plan;
    std::function<void(const QRect &)> m_demandeRepaint;
    bool m_direLesMots = true;
    bool m_direLesLettres = false;
    uint8_t m_lettresEcran = 0;
};
