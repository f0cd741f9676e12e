/*
 * Reads the theme text into two linked views: each theme with its words, and each catalogue word
 * with its name and themes. Lines of two fields define themes and lines of three describe words;
 * the rest are ignored. Words hold positions in the theme list, and the themes' own word lists are
 * derived from these at the end. The embedded data goes through the same parser on first use.
 */
#include "game/Themes.h"

#include "game/Catalogue.h"
#include "game/LignesDonnees.h"

#include <QFile>
#include <algorithm>

namespace {

bool estCode(QStringView texte)
{
    // One to 32 letters. Since an empty code is refused here, an empty item in a word line's theme
    // list can match no theme.
    return !texte.isEmpty() && texte.size() <= 32
           && std::all_of(texte.begin(), texte.end(),
                          [](QChar c) { return c >= u'a' && c <= u'z'; });
}

// A catalogue index written in plain digits; -1 otherwise. Four digits at most, so that no
// conversion can overflow.
int indexCatalogue(QStringView texte)
{
    if (texte.isEmpty() || texte.size() > 4
        || !std::all_of(texte.begin(), texte.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    // Leading zeros are accepted, so 0042 and 42 are the same index and the second such line
    // counts as a repeat.
    const int index = texte.toInt();
    return index < kTailleCatalogue ? index : -1;
}

} // namespace

Themes Themes::lis(QByteArrayView utf8)
{
    Themes t;
    // Sized for the whole catalogue at once, so a checked index can be written directly, in
    // whatever order the lines come.
    t.noms_.resize(kTailleCatalogue);
    t.rangs_.resize(kTailleCatalogue);
    const QStringList lignes = lignesDonnees(utf8);

    // The definitions first, so that a word line may name a theme defined further down.
    for (const QString &ligne : lignes) {
        const QList<QStringView> champs = QStringView(ligne).split(u'\t');
        // A repeated code is dropped, so the first definition wins.
        if (champs.size() != 2 || !estCode(champs[0]) || champs[1].trimmed().isEmpty()
            || t.theme(champs[0]))
            continue;
        t.themes_.append({champs[0].toString(), champs[1].trimmed().toString(), {}});
    }

    QList<bool> vu(kTailleCatalogue, false);
    for (const QString &ligne : lignes) {
        const QList<QStringView> champs = QStringView(ligne).split(u'\t');
        if (champs.size() != 3)
            continue;
        const int index = indexCatalogue(champs[0]);
        // The sign is tested first because -1 must not reach vu.
        if (index < 0 || vu[index] || champs[1].trimmed().isEmpty())
            continue;
        QList<qsizetype> rangs;
        bool valide = true;
        for (QStringView code : champs[2].split(u',')) {
            const auto it = std::find_if(t.themes_.cbegin(), t.themes_.cend(),
                                         [&](const Theme &th) { return th.code == code; });
            // One unknown code discards the whole line, including the themes already recognised in
            // it.
            if (it == t.themes_.cend()) {
                valide = false;
                break;
            }
            const qsizetype rang = it - t.themes_.cbegin();
            // A code written twice counts once; otherwise the word would appear twice in that
            // theme.
            if (!rangs.contains(rang))
                rangs.append(rang);
        }
        if (!valide)
            continue;
        // Marked only once the line is accepted, so a faulty line does not shut out a later good
        // one for the same word.
        vu[index] = true;
        // Positions follow definition order, so sorting them gives themesDuMot that order whatever
        // the line wrote.
        std::sort(rangs.begin(), rangs.end());
        t.noms_[index] = champs[1].toString();
        t.rangs_[index] = rangs;
    }

    // Filled in index order, whatever the order of the lines.
    for (int index = 0; index < kTailleCatalogue; ++index)
        for (qsizetype rang : std::as_const(t.rangs_[index]))
            t.themes_[rang].mots.append(index);
    return t;
}

const Theme *Themes::theme(QStringView code) const
{
    // The pointer leads into themes_ and is valid only as long as this object lives unchanged.
    for (const Theme &th : themes_)
        if (th.code == code)
            return &th;
    return nullptr;
}

QStringList Themes::themesDuMot(int index) const
{
    QStringList codes;
    // Testing the real size also covers a Themes that lis did not build, whose lists are empty.
    if (index < 0 || index >= rangs_.size())
        return codes;
    for (qsizetype rang : rangs_[index])
        codes << themes_[rang].code;
    return codes;
}

QList<int> Themes::motsDuTheme(QStringView code) const
{
    const Theme *th = theme(code);
    return th ? th->mots : QList<int>{};
}

QString Themes::nomDuMot(int index) const
{
    return index >= 0 && index < noms_.size() ? noms_[index] : QString();
}

const Themes &themesEmbarques()
{
    // Built at the first call and kept until the program ends, so pointers into it may be held.
    static const Themes themes = [] {
        QFile fichier(QStringLiteral(":/assets/themes.tsv"));
        // Missing data leaves no theme: the game then draws from the whole catalogue.
        return Themes::lis(fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray());
    }();
    return themes;
}
