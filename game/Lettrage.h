#pragma once

#include <cstdint>

// The exercise types, as the parameters dialog lists them and the saved game stores them (one
// digit each). The saved game may also hold 7, which plays as the challenge does past its
// rules' own tests.
namespace Exercice {
inline constexpr uint8_t Decouverte = 1;      // the whole name is shown
inline constexpr uint8_t PremiersPas = 2;     // the first letter is given, dashes, no accents
inline constexpr uint8_t Echauffement = 3;    // letters in any order
inline constexpr uint8_t Entrainement = 4;    // letters from left to right
inline constexpr uint8_t Evaluation = 5;      // graded: errors count, the rosette
inline constexpr uint8_t Defi = 6;            // five perfect words in a row for the trophy
} // namespace Exercice

// The lettering styles, stored the same way.
namespace Lettrage {
inline constexpr uint8_t Attachees = 1;   // joined cursive
inline constexpr uint8_t Imprimerie = 2;  // print lowercase
inline constexpr uint8_t Majuscules = 3;  // capitals

// The glyph code a character of a name is drawn with, and the code a key must equal to show
// it besides its own, in a lettering style: separators and accented letters have codes of
// their own past 'z'; capitals draw an accented letter as its plain one.
int codeInterne(uint8_t c, uint8_t style);
// Whether the character is one of the 14 accented letters of the catalogue.
bool estAccentuee(uint8_t c);
// A space, an apostrophe or a hyphen: shown from the start, never typed.
inline bool estSeparateur(uint8_t c)
{
    return c == ' ' || c == '\'' || c == '-';
}
} // namespace Lettrage
