/*
 * Turns the figures of a child's page into advice, one sentence at most for each of three
 * subjects: the exercise, the letters, the words. The blocks read the page independently and
 * append in that order, so a subject whose figures are too thin adds nothing. An empty page gives
 * an empty list.
 */
#include "carnet/Conseils.h"

namespace {

// Below these the figures say too little to advise on.
constexpr int kMotsPourChanger = 20;
constexpr int kConfusionsNotables = 3;

QString lettre(QChar c)
{
    return c == u' ' ? QStringLiteral("l'espace") : QStringLiteral("« %1 »").arg(c);
}

} // namespace

QStringList conseils(const FicheCarnet &f)
{
    QStringList phrases;
    if (f.vide())
        return phrases;
    const QString qui = f.prenom.isEmpty() ? QStringLiteral("L'enfant") : f.prenom;

    // The exercise: words finished with ease lead to the next one.
    if (f.exerciceAtteint >= 1 && f.exerciceAtteint <= 4 && f.motsFinis() >= kMotsPourChanger) {
        // The upper bound of 4 in the test lets exerciceAtteint + 1 name an exercise up to 5; the
        // fifth has its own branch.
        phrases << QStringLiteral("%1 a fini %2 mots jusqu'à « %3 » : essayez « %4 » dans "
                                  "Les paramètres.")
                       .arg(qui)
                       .arg(f.motsFinis())
                       .arg(nomExercice(f.exerciceAtteint), nomExercice(f.exerciceAtteint + 1));
    } else if (f.exerciceAtteint == 5 && f.motsEnTout >= 10
               && f.motsParfaits * 10 >= f.motsEnTout * 8) {
        // Eight in ten without a division: 8 perfect words of 10 give 80 >= 80 and pass, 7 give 70
        // and fail.
        phrases << QStringLiteral("%1 réussit %2 mots sur %3 sans faute : le défi, cinq mots "
                                  "à la suite, est à sa portée.")
                       .arg(qui)
                       .arg(f.motsParfaits)
                       .arg(f.motsEnTout);
    }

    // The letters: the confusions seen several times.
    QStringList paires;
    for (const Confusion &c : f.confusions) {
        // Confusions are taken in the page's order, without sorting here.
        if (c.fois >= kConfusionsNotables && paires.size() < 3)
            paires << QStringLiteral("%1 (tapé %2, %3 fois)")
                          .arg(lettre(c.attendue), lettre(c.tapee))
                          .arg(c.fois);
    }
    if (!paires.isEmpty())
        phrases << QStringLiteral("Les lettres à travailler : %1.").arg(paires.join(QStringLiteral(", ")));

    // The words: those most often wrong, to look at together.
    QStringList mots;
    for (const MotDifficile &m : f.difficiles) {
        if (m.fois >= 2 && mots.size() < 3)
            mots << m.nom;
    }
    // The sentence carries the outer guillemets and join() the inner ones: three words read « a »,
    // « b » et « c ».
    if (mots.size() == 1)
        phrases << QStringLiteral("Regardez ensemble le mot « %1 » : l'image, puis chaque lettre.")
                       .arg(mots.front());
    else if (!mots.isEmpty())
        phrases << QStringLiteral("Regardez ensemble les mots « %1 » et « %2 » : l'image, puis "
                                  "chaque lettre.")
                       .arg(mots.mid(0, mots.size() - 1).join(QStringLiteral(" », « ")),
                            mots.back());
    return phrases;
}
