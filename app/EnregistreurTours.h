#pragma once

#include "game/Tour.h"
#include "game/Tstade.h"
#include "journal/Enregistrements.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class Journal;

// Turns the game's turns into the journal's records for the child who plays: a word when it
// is laid out, each key as it is typed, a hint, the word complete, and how it was left. It
// only queues records: the window's thread never waits for the disk.
class EnregistreurTours : public QObject {
    Q_OBJECT

public:
    // The state is the game's, read for the options in force and the counters.
    EnregistreurTours(Journal &journal, const EtatJeu &etat, QObject *parent = nullptr);

    // The time of each record; tests give their own.
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };

    // From now on the turns are this child's: the word in progress of their saved game is
    // taken up (unless its assessment was already shown).
    void commence(journal::IdEnfant enfant);
    // The word in play is cut (Quit, another child); nothing is recorded until commence.
    void coupe();
    journal::IdEnfant enfant() const { return m_enfant; }

    // A turn the window played.
    void enregistre(const Tour &tour);

private:
    void pose(bool repris);
    void termine(journal::Issue issue, int erreurs, int serie);

    Journal &m_journal;
    const EtatJeu &m_etat;
    journal::IdEnfant m_enfant = 0;
    journal::IdMot m_mot = 0;
    bool m_complet = false;
    // The child finished the word in play (its last letter shown by a key or a hint) since it
    // was laid out or taken up: the one definition of a finished word.
    bool m_finiIci = false;
    int m_aides = 0;
    int m_serieAuDebut = 0;
};
