#pragma once

#include "game/Tour.h"
#include "voix/Louanges.h"

#include <QObject>
#include <QString>

#include <functional>

class TCadreGeneral;

// What the voice adds to the window's turns besides the words, while "Dire les mots" is on:
// a praise after a finished word (ChoixLouanges), and with "Dire les lettres" the name of each
// right letter that appears.
//
// The word is said when its last letter appears; the praise of a graded word comes with its
// assessment (the next Enter) and the praise of the exercises that are not graded with the
// last letter: either way it is queued after the word, never cutting it off. The letter that
// finishes a word is not named: the word alone is said then. A letter's name cuts off what is
// being said, so that fast typing never piles names up.
class ParoleDesTours : public QObject {
    Q_OBJECT

public:
    // dire cuts off what is being said, enchaine says after it (Voix::disTexte and
    // Voix::enchaine in the game); graine seeds the choice of praise.
    ParoleDesTours(TCadreGeneral &cadre, std::function<void(const QString &)> dire,
                   std::function<void(const QString &)> enchaine,
                   uint32_t graine, ListeLouanges louanges = louangesEmbarquees());

    // The pause a child hears between a finished word and its praise.
    static constexpr int kPauseAvantLouange = 500;

signals:
    // A praise follows the turn: the window shows something with it.
    void louee();

private:
    void suit(const Tour &tour);

    TCadreGeneral &m_cadre;
    std::function<void(const QString &)> m_dire;
    std::function<void(const QString &)> m_enchaine;
    ChoixLouanges m_louanges;
};
