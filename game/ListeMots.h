#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Themes;

// The words beyond the catalogue and the choice of the words drawn for a child.

// The highest index a saved game's three digits can hold: added words take 608 to 999.
inline constexpr int32_t kIndexMotMax = 999;

// A word an adult added, as the engine plays it.
struct MotAjouteJeu {
    int32_t index = 0;  // 608 .. 999
    QByteArray nom;     // Windows-1252 bytes, as the catalogue's names
    QImage image;       // 64 x 64, opaque

    bool operator==(const MotAjouteJeu &) const = default;
};

// Which words are drawn for a child. With tous, the whole catalogue as the game always drew
// it; otherwise the union of the themes' words, every added word when propres, and the words
// ticked one by one (catalogue or added).
struct ChoixMots {
    bool tous = true;
    QStringList themes;  // theme codes
    bool propres = false;
    QList<int> mots;

    bool operator==(const ChoixMots &) const = default;
};

// The indices the choice draws from, sorted, each once: only words of the catalogue (1 to
// 607: entry 0 is never drawn) and of ajoutes. Empty for the whole catalogue (tous).
QList<int> resoudsChoix(const ChoixMots &choix, const Themes &themes, const QList<int> &ajoutes);
