/*
 * Saves the game and options of whoever plays, beeps, and ends the run. The file keeper writes
 * straight to the saved-game file and the settings; the family keeper inherits that path and adds
 * the journal, choosing between them by the destination and child set together in gardeDans. Those
 * two fields steer later saves and option reads, so gardeDans has to be called whenever another
 * child takes over.
 */
#include "app/Garde.h"

#include "game/FichierParametres.h"
#include "journal/Journal.h"
#include "settings/ReglageLettres.h"
#include "voix/ReglageParole.h"

#include <QApplication>

#include <utility>

GardeFichier::GardeFichier(std::function<void()> autreBip, std::function<void()> autreFin)
    : m_bip(std::move(autreBip)), m_fin(std::move(autreFin))
{
}

bool GardeFichier::gardePartie(const EtatJeu &etat)
{
    // Writing brings the counters into the file's range: on a copy, the game goes on as it is.
    EtatJeu copie = etat;
    return ecritFichierParametres(copie);
}

void GardeFichier::gardeOptions(const ReglagesEnfant &options)
{
    ecritDireLesMots(options.direLesMots);
    ecritDireLesLettres(options.direLesLettres);
    ecritLettresEcran(LettresEcran(options.lettresEcran));
}

ReglagesEnfant GardeFichier::options() const
{
    ReglagesEnfant r;
    r.direLesMots = lisDireLesMots();
    r.direLesLettres = lisDireLesLettres();
    r.lettresEcran = uint8_t(lisLettresEcran());
    return r;
}

void GardeFichier::bip()
{
    if (m_bip)
        m_bip();
    else
        QApplication::beep();
}

void GardeFichier::termine()
{
    // Ends the event loop at once: no window gets a chance to refuse.
    if (m_fin)
        m_fin();
    else
        QCoreApplication::exit(0);
}

GardeFamille::GardeFamille(Journal &journal, std::function<void()> autreBip,
                           std::function<void()> autreFin)
    : GardeFichier(std::move(autreBip), std::move(autreFin)), m_journal(journal)
{
}

void GardeFamille::gardeDans(Ou ou, qint64 enfant)
{
    m_ou = ou;
    m_enfant = enfant;
}

bool GardeFamille::gardePartie(const EtatJeu &etat)
{
    switch (m_ou) {
    case Ou::Fichier:
        return GardeFichier::gardePartie(etat);
    case Ou::Journal: {
        EtatJeu copie = etat;
        m_journal.sauvePartie(m_enfant, ecritParametres(copie));
        // The answer is the journal's availability once the save is handed over; false leads the
        // window to warn before quitting.
        return m_journal.disponible();
    }
    case Ou::NullePart:
        break;
    }
    // With nowhere to keep the game, nothing is written and true is returned, so that quitting
    // raises no warning.
    return true;
}

void GardeFamille::gardeOptions(const ReglagesEnfant &options)
{
    if (m_enfant == 0 || m_ou == Ou::NullePart) {
        GardeFichier::gardeOptions(options);
        return;
    }
    m_journal.sauveOptions(m_enfant, {options.direLesMots, options.direLesLettres,
                                      int(options.lettresEcran)});
}

ReglagesEnfant GardeFamille::options() const
{
    return optionsDe(m_enfant);
}

ReglagesEnfant GardeFamille::optionsDe(qint64 enfant) const
{
    // The account's settings come first and the journal's row, when there is one, replaces them: a
    // child with no kept options gets the account's.
    ReglagesEnfant r = GardeFichier::options();
    if (enfant == 0)
        return r;
    if (const std::optional<journal::OptionsEnfant> o = m_journal.options(enfant)) {
        r.direLesMots = o->direMots;
        r.direLesLettres = o->direLettres;
        r.lettresEcran = uint8_t(o->lettresEcran);
    }
    return r;
}
