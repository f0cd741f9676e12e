#pragma once

#include "game/Tstade.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

// What the game's steps and commands tell back: plain values, no drawing, no window.

// What a key or a command did to the letters of the current word.
struct ResultatNom {
    // The positions (from 1) hidden before and shown after.
    std::bitset<EtatJeu::kTailleNomMax + 1> nouvelles;
    // The character of the leftmost position still hidden before the key, 0 when none was:
    // what a key that counted as an error was typed in place of.
    uint8_t attendue = 0;
    bool lettreMontree = false;  // the key itself showed a letter
    bool aide = false;           // the answer command gave a letter away
    bool erreur = false;         // the key counted as an error
    bool complet = false;        // no position of the name is hidden now

    // Its last hidden letter was just shown, by a key or by the answer command.
    bool devenuComplet() const { return complet && (lettreMontree || aide); }
    bool operator==(const ResultatNom &) const = default;
};

// The word a new word's draw settled on.
struct MotTire {
    int32_t numMot = 0;
    QByteArray nom;
    int tirages = 0;  // the draws it took; kTiragesMax when nothing fitted

    bool operator==(const MotTire &) const = default;
};

// What the result line shows, by meaning; the drawing knows where each one goes.
enum class Icone : uint8_t { Aucune, Aides, Oublis, Erreurs, Trouvees, Rosette, Trophee };

// A word's assessment.
struct Bilan {
    bool parfait = false;
    // Hints, missed, errors, found: the line shows them only for a word that is not perfect.
    std::array<int, 4> nombres{};
    // The icon of each of the four slots, and of the spot in the middle.
    std::array<Icone, 4> cases{};
    Icone milieu = Icone::Aucune;
    // The perfect words in a row once this one is counted (0 again after the trophy).
    int serie = 0;

    bool rosette() const { return milieu == Icone::Rosette || cases[0] == Icone::Rosette; }
    bool trophee() const { return milieu == Icone::Trophee; }
    bool operator==(const Bilan &) const = default;
};

// What Jeu_Suivant does, by exercise and turn.
enum class Suite : uint8_t { NouveauMot, Bilan, EffaceEtNouveauMot };

// A picture file that could not be read, and the game's message for it.
struct ImageIllisible {
    QString fichier;  // as the message names it: ./images/CODE.bmp
    QString message;

    bool operator==(const ImageIllisible &) const = default;
};

// What one command did, in the order it did it: the assessment of the word in play, the result
// line cleared, a new word laid out (with its picture, or the picture that could not be read),
// and what the key, the answer or the new word's start did to the letters. A command on the
// game itself (new settings, a saved game taken up, other words to draw from) says so too. A
// command that did nothing (the space bar) has none of these.
struct Tour {
    // The key as the rules took it (a capital becomes its small letter), or the command.
    uint8_t touche = 0;
    std::optional<Bilan> bilan;
    bool resultatEfface = false;
    std::optional<MotTire> nouveauMot;
    std::optional<ImageIllisible> imageIllisible;
    std::optional<ResultatNom> nom;
    // The settings or the child's options changed (the parameters dialog, the welcome).
    bool reglagesChanges = false;
    // A saved game was taken up (the start, another child): its word is laid out anew.
    bool partieReprise = false;
    // The saved game taken up could not be read whole: the game starts as a first start does.
    bool partieIllisible = false;
    // The words the child is drawn from changed (a list, words added or removed).
    bool listeChangee = false;

    // The word's last hidden letter was just shown.
    bool motComplet() const { return nom && nom->devenuComplet(); }
    // A command on the game rather than a move of the child's: nothing was typed.
    bool changeLeJeu() const { return reglagesChanges || partieReprise || listeChangee; }
    bool operator==(const Tour &) const = default;
};
