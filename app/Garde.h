#pragma once

#include "game/ReglagesEnfant.h"
#include "game/Tstade.h"

#include <functional>

// Where the window's game is kept and what ends the run: given to the window when it is made,
// and never replaced. Who plays (and so where their game goes) is the keeper's to know.
class Garde {
public:
    virtual ~Garde() = default;
    // Keeps the game of the child who plays; false when it could not be kept.
    virtual bool gardePartie(const EtatJeu &etat) = 0;
    // Keeps the child's options (the voice's switches, the letters on the screen).
    virtual void gardeOptions(const ReglagesEnfant &options) = 0;
    // The options of the child who plays, as kept.
    virtual ReglagesEnfant options() const = 0;
    // One beep for a saved game that cannot be read or written.
    virtual void bip() = 0;
    // The game is kept, or could not be: the run ends.
    virtual void termine() = 0;
};

// The game of one child in "./vslecrit.dat", the options in the game's own settings file.
// The beep and the end are the system's unless others are given (tests count them).
class GardeFichier : public Garde {
public:
    explicit GardeFichier(std::function<void()> autreBip = {},
                          std::function<void()> autreFin = {});
    bool gardePartie(const EtatJeu &etat) override;
    void gardeOptions(const ReglagesEnfant &options) override;
    ReglagesEnfant options() const override;
    void bip() override;
    void termine() override;

private:
    std::function<void()> m_bip;
    std::function<void()> m_fin;
};

class Journal;

// The family's keeper: the game of the child who plays goes to "./vslecrit.dat" when the file
// is theirs (or the folder has one child), to their row of the journal otherwise, and nowhere
// once they were removed (the file may hold another child's game by then).
class GardeFamille : public GardeFichier {
public:
    explicit GardeFamille(Journal &journal, std::function<void()> autreBip = {},
                          std::function<void()> autreFin = {});

    enum class Ou { Fichier, Journal, NullePart };
    // Whose game is kept from now on, and where; 0: a folder's game with no child registered.
    void gardeDans(Ou ou, qint64 enfant = 0);
    bool gardePartie(const EtatJeu &etat) override;
    // A registered child's options are theirs, in the journal beside their game; the account's
    // (the settings file) are a new child's first ones, and those of a folder with no child.
    void gardeOptions(const ReglagesEnfant &options) override;
    ReglagesEnfant options() const override;
    ReglagesEnfant optionsDe(qint64 enfant) const;

private:
    Journal &m_journal;
    Ou m_ou = Ou::Fichier;
    qint64 m_enfant = 0;
};
