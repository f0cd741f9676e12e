#pragma once

#include "journal/Enregistrements.h"
#include "journal/Sqlite.h"

#include <QString>

#include <functional>
#include <memory>

// The notebook's questions to the journal, for one child and a period, each answered from one
// index on years of play. A connection of its own, read only, on the thread that asks; the
// writer goes on meanwhile (WAL). A journal that is missing or cannot be read answers empty.
class QuestionsJournal {
public:
    // A word's time counts up to this much: a word left on the screen while the child is away
    // is not time played.
    static constexpr int kPlafondMotSecondes = 5 * 60;
    // A word is mastered when its last kPropresPourMaitrise plays in a row (in the exercises
    // where every letter is typed, 3 and up, and among plays that were ended or had a
    // mistake) were clean: every letter shown, no wrong key, no hint.
    static constexpr int kPropresPourMaitrise = 3;

    // For a count below: every one, however many.
    static constexpr int kTous = -1;

    explicit QuestionsJournal(const QString &chemin);
    ~QuestionsJournal();

    // Opens the file for reading if it is not open yet; false when it cannot be read.
    bool ouverte();

    QList<journal::Enfant> enfants();
    // The days played in the period, in order, with their time and their words.
    QList<journal::JourJoue> jours(journal::IdEnfant enfant, const journal::Periode &periode);
    // The letters most often typed in place of another, most often first.
    QList<journal::Confusion> lettresConfondues(journal::IdEnfant enfant,
                                                const journal::Periode &periode,
                                                int combien = 10);
    // The words most often played with a wrong key or a hint, each with what was typed
    // instead; the most often missed first.
    QList<journal::MotDifficile> motsDifficiles(journal::IdEnfant enfant,
                                                const journal::Periode &periode,
                                                int combien = 10, int confusionsParMot = 5);
    // The words mastered at the end of the period, by the day they were; those mastered
    // during the period are nouveau.
    QList<journal::MotMaitrise> motsMaitrises(journal::IdEnfant enfant,
                                              const journal::Periode &periode);
    journal::ExercicesJoues exercices(journal::IdEnfant enfant, const journal::Periode &periode);
    journal::Defi defi(journal::IdEnfant enfant, const journal::Periode &periode);
    journal::Resume resume(journal::IdEnfant enfant, const journal::Periode &periode);
    // Every word of the period in the order played, each with its keys, handed one at a
    // time (an export of years holds one word in memory); false when the journal cannot be
    // read.
    bool parcoursMots(journal::IdEnfant enfant, const journal::Periode &periode,
                      const std::function<void(const journal::MotJoue &)> &chaqueMot);
    // The same one key at a time, as an export writes a row a key: each key with its word
    // (whose touches stay empty) and its place among the word's keys from 1, and a word
    // without a key once with none (0); chaque answers false to stop. False when the journal
    // cannot be read or chaque stopped.
    bool parcoursTouches(
        journal::IdEnfant enfant, const journal::Periode &periode,
        const std::function<bool(const journal::MotJoue &, const journal::Touche *, int)> &chaque);

private:
    struct Requetes;
    // The notebook's statements, prepared on the open file: a table of SQL.
    bool prepare(Requetes &r);
    QString m_chemin;
    sqlite::Base m_base;
    std::unique_ptr<Requetes> m_requetes;
};
