#include "app/ChoixTouches.h"

#include "game/Lettrage.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

constexpr int kVouluesMax = 4;
constexpr int kAutresMin = 2;
constexpr int kToutesMin = 4;

int longueur(const EtatJeu &e)
{
    return std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
}

// The letters a to z in the order of the seed. The shuffle is written out so that a seed
// gives the same keys with every standard library.
std::array<uint8_t, 26> ordre(uint32_t graine)
{
    std::array<uint8_t, 26> lettres;
    for (int i = 0; i < 26; ++i)
        lettres[i] = uint8_t('a' + i);
    std::mt19937 generateur(graine);
    for (int i = 25; i > 0; --i)
        std::swap(lettres[i], lettres[generateur() % uint32_t(i + 1)]);
    return lettres;
}

} // namespace

uint8_t toucheDe(uint8_t c, uint8_t lettrage)
{
    if (lettrage == Lettrage::Majuscules && Lettrage::estAccentuee(c))
        return uint8_t(Lettrage::codeInterne(c, lettrage));
    return c;
}

QByteArray toutesLesTouches(const EtatJeu &e)
{
    QByteArray touches;
    for (char c = 'a'; c <= 'z'; ++c)
        touches += c;
    for (int i = 0; i < longueur(e); ++i) {
        const auto c = uint8_t(e.Nom[i]);
        const uint8_t t = toucheDe(c, e.Caracteres);
        if (Lettrage::estAccentuee(t) && !touches.contains(char(t)))
            touches += char(t);
    }
    return touches;
}

QByteArray quelquesTouches(const EtatJeu &e, uint32_t graine)
{
    const std::array<uint8_t, 26> lettres = ordre(graine);
    // A key's place: its plain letter's in the shuffled order, an accented one just after it.
    const auto rang = [&lettres, &e](uint8_t t) {
        const auto simple = uint8_t(Lettrage::codeInterne(t, Lettrage::Majuscules));
        const auto ou = std::find(lettres.begin(), lettres.end(), simple);
        return int(ou - lettres.begin()) * 2 + (t == simple ? 0 : 1);
    };
    const auto parRang = [&rang](char a, char b) { return rang(uint8_t(a)) < rang(uint8_t(b)); };

    QByteArray cachees;
    for (int i = 1; i <= longueur(e); ++i) {
        const auto c = uint8_t(e.Nom[i - 1]);
        if (e.Trouvees[i] || Lettrage::estSeparateur(c))
            continue;
        const char t = char(toucheDe(c, e.Caracteres));
        if (!cachees.contains(t))
            cachees += t;
    }
    QByteArray voulues;
    if (e.TypeExercice >= Exercice::Entrainement) {
        voulues = cachees.left(1);
    } else {
        voulues = cachees;
        std::sort(voulues.begin(), voulues.end(), parRang);
        voulues.truncate(kVouluesMax);
    }
    QByteArray touches = voulues;
    const int autres = std::max(kAutresMin, kToutesMin - int(voulues.size()));
    for (int i = 0, n = 0; i < 26 && n < autres; ++i) {
        const char t = char(lettres[i]);
        // From exercise 4 on, a later letter of the word is one of the others, as it is on a
        // keyboard; before, every hidden letter would show.
        if (voulues.contains(t) || (e.TypeExercice < Exercice::Entrainement && cachees.contains(t)))
            continue;
        touches += t;
        ++n;
    }
    std::sort(touches.begin(), touches.end(), parRang);
    return touches;
}
