/*
 * Turns one child's figures into French sentences, without drawing anything. The functions keep no
 * state and each answers from its argument alone; where a list is empty, a sentence takes its
 * place.
 */
#include "carnet/TexteFiche.h"

#include "carnet/Conseils.h"

QString texteChiffres(const FicheCarnet &f)
{
    // A single line, with "l'enfant" when the child has no name.
    if (f.vide())
        return QStringLiteral("Pas encore de mot joué sur cette période : le carnet se remplit à "
                              "mesure que %1 joue.")
            .arg(f.prenom.isEmpty() ? QStringLiteral("l'enfant") : f.prenom);
    // Both ends count: from the 1st to the 7th, daysTo gives 6 and the period has 7 days.
    const int nbJours = int(f.debut.daysTo(f.fin)) + 1;
    QString texte = QStringLiteral("Jours joués : %1 sur %2. Mots finis : %3. Temps de jeu : %4 min.")
                        .arg(f.joursJoues())
                        .arg(nbJours)
                        .arg(f.motsFinis())
                        .arg(f.minutes());
    // The line breaks matter: the report splits the text on them to make its paragraphs.
    texte += u'\n' + QStringLiteral("Exercice le plus joué : %1. Lettres : %2.")
                         .arg(nomExercice(f.exercice), nomLettrage(f.lettrage));
    texte += u'\n' + QStringLiteral("Exercice atteint : %1. Meilleure série au défi : %2.")
                         .arg(nomExercice(f.exerciceAtteint))
                         .arg(f.meilleureSerie);
    return texte;
}

QString ligneDifficile(const MotDifficile &m)
{
    const QString fois = QStringLiteral("%1 fois").arg(m.fois);
    // Without typed answers the colon goes too: "chat (3 fois)" rather than "chat : cat, chta (3
    // fois)".
    if (m.tapes.isEmpty())
        return QStringLiteral("%1 (%2)").arg(m.nom, fois);
    return QStringLiteral("%1 : %2 (%3)").arg(m.nom, m.tapes.join(QStringLiteral(", ")), fois);
}

QString texteSansDifficile()
{
    return QStringLiteral("Aucun mot manqué plusieurs fois.");
}

QString texteMaitrises(const FicheCarnet &f)
{
    return f.maitrises.isEmpty() ? QStringLiteral("Aucun pour l'instant.")
                                 : f.maitrises.join(QStringLiteral(", "));
}

QString nomLettre(QChar c)
{
    // A space would not be seen in the sentence, so it is named.
    return c == u' ' ? QStringLiteral("espace") : QString(c);
}

QString ligneConfusion(const Confusion &c)
{
    return QStringLiteral("%1 tapé pour %2 : %3 fois")
        .arg(nomLettre(c.tapee), nomLettre(c.attendue))
        .arg(c.fois);
}

QStringList lignesConseils(const FicheCarnet &f)
{
    const QStringList avis = conseils(f);
    // The list given back thus has at least one line, and the report's "Conseils" title is not
    // left with nothing under it.
    if (avis.isEmpty())
        return {QStringLiteral("Pas assez de mots joués pour en tirer un conseil.")};
    return avis;
}
