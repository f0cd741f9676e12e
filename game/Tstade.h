#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// A rectangle as the result line uses it: Right and Bottom lie just outside.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool operator==(const TRect &) const = default;
};

// The one game state of a run: the settings of the parameters dialog, the current word, the
// progress on its name and the counters of the graded exercises. The game (Jeu) owns the only
// instance and changes it by its commands; the others read it.
struct EtatJeu {
    // The number of character positions a name can have.
    static constexpr int kTailleNomMax = 21;
    // The word of a first start; the saved-game reader also gives it in place of a stored
    // index outside the catalogue.
    static constexpr int32_t kMotDeDepart = 100;

    // Index 0 is unused so that position i of the name is Trouvees[i], i = 1..21.
    std::array<bool, kTailleNomMax + 1> Trouvees{};
    int32_t NumMot = 0;            // catalogue index of the current word, 0..607
    int32_t NumMotPrecedent = 0;   // the word before it; a new word never repeats it
    QByteArray Nom;                // name of the current word, Windows-1252 bytes
    QByteArray CodeImage;          // picture code of the current word, at most 8 characters
    uint8_t Caracteres = 0;        // lettering style: 1 joined, 2 print lowercase, 3 capitals
    uint8_t TypeExercice = 0;      // exercise type 1..6; 7 is accepted from the saved file
    uint8_t TailleMini = 0;        // shortest name that may be drawn, 1..12
    uint8_t TailleMaxi = 0;        // longest name that may be drawn, 1..21
    bool Accents = false;          // accented names may be drawn
    bool Traits = false;           // hidden positions show a placeholder dash
    int32_t NbErreurs = 0;         // keys that showed no letter (exercises above 4)
    int32_t NbOublis = 0;          // positions left hidden, counted within an assessment
    int32_t NbAides = 0;           // letters given away by the answer command
    int32_t Serie = 0;             // perfect words in a row
    bool ResultatAffiche = false;  // the current word's assessment has been shown
    TRect ZoneTexte;              // scratch rectangle for clearing the result line
    bool ParamValides = false;     // the last parameters dialog was closed with OK

    // Gives every field that has a start value that value; the others keep what they hold.
    void Init();

    bool operator==(const EtatJeu &) const = default;
};

// The widths of the fields are part of the saved-game arithmetic.
static_assert(sizeof(bool) == 1);
