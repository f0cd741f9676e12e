/*
 * Turns typed text into the bytes the game stores for a word, or into a French sentence saying why
 * it is refused. Each character is folded to one drawable byte, then the finished word is checked
 * for its ends, its length and its novelty. The first failing check returns, so the walk through
 * the whole catalogue comes last.
 */
#include "game/MotPropre.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Lettrage.h"
#include "game/Tstade.h"

namespace {

// The letters the three letterings draw, after the game's own folding of capitals.
bool dessinable(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || Lettrage::estAccentuee(c) || Lettrage::estSeparateur(c);
}

// The byte a typed character is drawn with, or -1 when no lettering has it.
int octetDessinable(char32_t c)
{
    const int o = octetCp1252(c);
    if (o < 0)
        return -1;
    // Folding comes before the test, which takes a to z but not A to Z: a typed A becomes a and
    // passes.
    const uint8_t m = minusculeCp1252(uint8_t(o));
    return dessinable(m) ? m : -1;
}

QString nomSeparateur(char c)
{
    switch (c) {
    case ' ': return QStringLiteral("une espace");
    case '\'': return QStringLiteral("une apostrophe");
    default: return QStringLiteral("un trait d'union");
    }
}

VerificationMot refus(QString erreur)
{
    return {QByteArray(), std::move(erreur)};
}

QByteArray replie(QByteArrayView nom)
{
    QByteArray r(nom.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < nom.size(); ++i)
        r[i] = char(minusculeCp1252(uint8_t(nom[i])));
    return r;
}

} // namespace

VerificationMot verifieMotPropre(QStringView saisi, const QList<QByteArray> &catalogue)
{
    // A pasted word may carry its accents as combining marks: they are joined first.
    const QString texte = saisi.toString().normalized(QString::NormalizationForm_C);
    // Past this test mot cannot stay empty: each character is either appended or refused, so
    // front() and back() below are valid.
    if (texte.trimmed().isEmpty())
        return refus(QStringLiteral("Le mot est vide."));

    QByteArray mot;
    // Whole code points, so that a character outside the basic plane is quoted entire and not as
    // two surrogates.
    for (const char32_t c : texte.toUcs4()) {
        const int o = octetDessinable(c);
        if (o >= 0) {
            mot.append(char(o));
            continue;
        }
        const QString car = QString::fromUcs4(&c, 1);
        // A refused tab is reported as U+0009, padded to four digits. Spaces need their own test
        // because isPrint accepts them.
        if (!QChar::isPrint(c) || QChar::isSpace(c))
            return refus(QStringLiteral("Un caractère invisible (U+%1) ne peut pas s'écrire avec "
                                        "les lettres du jeu.")
                             .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')));
        return refus(QStringLiteral("Le caractère « %1 » ne peut pas s'écrire avec les lettres "
                                    "du jeu.")
                         .arg(car));
    }

    if (Lettrage::estSeparateur(uint8_t(mot.front())))
        return refus(QStringLiteral("Le mot ne peut pas commencer par %1.")
                         .arg(nomSeparateur(mot.front())));
    if (Lettrage::estSeparateur(uint8_t(mot.back())))
        return refus(QStringLiteral("Le mot ne peut pas finir par %1.")
                         .arg(nomSeparateur(mot.back())));
    // Each character gave one byte, so the byte count is the letter count, separators included.
    if (mot.size() > EtatJeu::kTailleNomMax)
        return refus(QStringLiteral("Le mot a plus de %1 lettres.").arg(EtatJeu::kTailleNomMax));

    for (const QByteArray &entree : catalogue) {
        // mot is already folded, so a catalogue name holding a capital would not match unless
        // folded too.
        if (replie(decoupeEntree(entree).Nom) == mot)
            return refus(QStringLiteral("« %1 » est déjà un mot du jeu.").arg(depuisCp1252(mot)));
    }
    return {mot, QString()};
}

VerificationMot verifieMotPropre(QStringView saisi)
{
    return verifieMotPropre(saisi, catalogueEmbarque());
}
