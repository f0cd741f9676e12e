#pragma once

#include "app/ApresPremierePeinture.h"
#include "app/Famille.h"
#include "app/Garde.h"
#include "app/General.h"
#include "app/ParoleDesTours.h"
#include "journal/Journal.h"
#include "voix/Voix.h"

#include <memory>
#include <optional>

#include <QPointer>

struct OptionsLancement;

// The game as the program runs it: the voice, the journal, the family's keeper, the window,
// what the voice says of each turn, and the children. Made once in main; it only wires them.
class Programme {
public:
    // fenetre is set to the window as soon as it is made: another start's call may come
    // while the window still asks the adult something.
    Programme(const OptionsLancement &options, QPointer<TCadreGeneral> &fenetre);

    // The zoom the window opens at: the one asked for, "auto" worked out, or the largest the
    // screen holds (said on the terminal).
    static int zoomDeDepart(int demande);

private:
    void brancheVoix();
    void brancheCarnet();
    void montre(const OptionsLancement &options);
    void attendsPremierePeinture(const OptionsLancement &options);

    Voix m_voix;
    // A school computer's settings; none for a family.
    const std::optional<ConfigEcole> m_ecole;
    // Made before the window, so that it goes last: what is queued reaches the file before
    // the end.
    Journal m_journal;
    GardeFamille m_garde;
    TCadreGeneral m_cadre;
    std::unique_ptr<ParoleDesTours> m_parole;
    std::unique_ptr<Famille> m_famille;
    std::unique_ptr<ApresPremierePeinture> m_premierMot;
};
