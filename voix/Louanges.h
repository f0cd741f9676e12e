#pragma once

#include "game/Tour.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

// The short praises the voice adds after a finished word, from assets/louanges.tsv.
struct ListeLouanges {
    QStringList bravo;    // a word finished without an error, or every few finished words
    QStringList trophee;  // the challenge's trophy: five perfect words in a row
    QStringList asoi;     // an own word, the child's name: finished by the child
};

// Parses the praise table (UTF-8, "kind<TAB>text<TAB>how the voice says it" a line, kind
// "bravo" or "trophee"). Lines starting with "#", empty lines, lines of another kind and lines
// without a text are skipped; a trailing "\r" is dropped.
ListeLouanges lisLouanges(QByteArrayView utf8);
// The table embedded in the program (resource :/assets/louanges.tsv), parsed once.
const ListeLouanges &louangesEmbarquees();

// Which praise follows a turn, if any:
// - an assessment: a perfect word (the rosette in the graded exercises, a rosette of the
//   challenge) gets a "bravo", the trophy a "trophee"; an assessment with a hint, a miss or an
//   error gets nothing;
// - the exercises that are not graded: every kMotsParLouange-th word finished by the child's
//   own key gets a "bravo" (a word whose last letter the answer key gave does not count; the
//   discovery, whose words are shown whole, has none to finish).
// - an own word (the child's first name, "maman") finished by the child's own key, or perfect
//   in a graded exercise, gets its own praise, an "asoi", each time.
// The praise is drawn from its list by a seeded generator, never the one said just before.
class ChoixLouanges {
public:
    static constexpr int kMotsParLouange = 3;

    ChoixLouanges(ListeLouanges liste, uint32_t graine);

    // The praise to say after the turn, played in that exercise; empty for none.
    // motASoi: the word of the turn is an own word.
    QString apres(const Tour &tour, uint8_t typeExercice, bool motASoi = false);

private:
    QString tire(const QStringList &liste, int &dernier);

    ListeLouanges m_liste;
    std::mt19937 m_generateur;
    int m_motsFinis = 0;
    int m_dernierBravo = -1;
    int m_dernierTrophee = -1;
    int m_dernierASoi = -1;
    // A key of the child's showed a letter of the word in play.
    bool m_lettreTapee = false;
};
