#pragma once

#include "journal/ConfigEcole.h"
#include "journal/Enregistrements.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A school computer's link to the school's server, on a thread of its own: the game writes its
// turns to the local cache (the journal's SQLite file) as a family's game does, and this sends
// what the cache's outbox holds to the server, copies the class's pupils, saved games, lists,
// own words and options into the cache, and holds the advisory lock of the pupil who plays
// here. Nothing of it is ever waited on by the window: when the server cannot be reached, play
// goes on from the cache, and what was played is sent once it is back. Each word carries an id
// made here, so that sending it again changes nothing on the server.
//
// Two computers may each have written a pupil's saved game while the server was away: the one
// written last wins, and the other is kept on the server (vistalou.parties_ecartees), never
// dropped, and the log says so.
class Synchro {
public:
    struct Reglages {
        // How often the outbox is looked at, and the class copied again.
        int periodeMs = 1000;
        int tirageMs = 10000;
        // How long taking a pupil waits for the server before the game goes on anyway.
        int attentePriseMs = 1500;
        // Waits between two tries at reaching the server, growing to the last.
        int repriseMs = 1000;
        int repriseMaxMs = 30000;
        // For the benchmark: called on the link's thread after each transaction of the outbox
        // that the server committed, with its time from BEGIN to COMMIT's answer and the
        // words it carried (0 for a saved game or options).
        std::function<void(std::chrono::nanoseconds, int mots)> envoiFait;
    };
    // What taking a pupil found: free (or the server not reached: play goes on), or playing on
    // another computer, named.
    struct Prise {
        bool libre = true;
        QString poste;
    };
    // The server's view of the moment, for tests and the benchmark.
    struct Etat {
        bool connecte = false;
        int enAttente = 0;  // words, saved games and options still to send
    };

    // cache is the journal's file, already made; enfantsChanges is called (on this object's
    // thread) when the class's copy changed what the cache holds.
    Synchro(const ConfigEcole &config, const QString &cache, Reglages reglages,
            std::function<void()> enfantsChanges);
    ~Synchro();

    void demarre();
    // Takes the pupil for this computer, leaving the one held before.
    Prise prends(journal::IdEnfant id);
    // Something was written: the outbox is looked at now.
    void reveille();
    // The trouble of the moment with the server, for the notebook.
    std::optional<journal::Probleme> probleme() const;
    Etat etat();
    // Waits until the outbox is empty with the server reached; false after ms.
    bool attendsEnvoi(int ms);

private:
    class Fil;
    std::shared_ptr<Fil> m_fil;
};
