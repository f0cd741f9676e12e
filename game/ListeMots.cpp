/*
 * Gathers the chosen words from all sources, then filters, sorts and deduplicates them.
 */
#include "game/ListeMots.h"

#include "game/Catalogue.h"
#include "game/Themes.h"

#include <algorithm>

QList<int> resoudsChoix(const ChoixMots &choix, const Themes &themes, const QList<int> &ajoutes)
{
    // A choice that matches nothing also gives an empty list; only tous tells them apart.
    if (choix.tous)
        return {};
    QList<int> mots;
    for (const QString &code : choix.themes)
        mots += themes.motsDuTheme(code);
    if (choix.propres)
        mots += ajoutes;
    for (const int i : choix.mots)
        if ((i >= 1 && i < kTailleCatalogue) || ajoutes.contains(i))
            mots.append(i);
    mots.removeIf([](int i) { return i < 1; });
    std::sort(mots.begin(), mots.end());
    // unique drops only neighbours, hence the sort: 5, 3, 5 becomes 3, 5.
    mots.erase(std::unique(mots.begin(), mots.end()), mots.end());
    return mots;
}
