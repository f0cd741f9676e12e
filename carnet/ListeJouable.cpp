/*
 * Works out which words a child's list lets the game draw, and says it in French for an adult.
 * listeJouable combines the choice, the options read from the saved game and the own words, and
 * asks the game's rules which words remain. avertissementListe and compteListe only read the
 * structure it returns, so they agree with each other on the same figures.
 */
#include "carnet/ListeJouable.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierParametres.h"
#include "game/Lettrage.h"
#include "game/MotPropre.h"
#include "game/Regles.h"
#include "game/Tstade.h"

namespace {

// A value other than the two named cases is said as joined letters, so the phrase is never empty.
QString lettres(uint8_t caracteres)
{
    switch (caracteres) {
    case Lettrage::Imprimerie: return QStringLiteral("lettres d'imprimerie");
    case Lettrage::Majuscules: return QStringLiteral("majuscules");
    default: return QStringLiteral("lettres attachées");
    }
}

// 1 and 1 give "d'une lettre", 4 and 4 "de 4 lettres", 3 and 6 "de 3 à 6 lettres".
QString longueurs(int mini, int maxi)
{
    if (mini == maxi)
        return mini == 1 ? QStringLiteral("d'une lettre") : QStringLiteral("de %1 lettres").arg(mini);
    return QStringLiteral("de %1 à %2 lettres").arg(mini).arg(maxi);
}

QString reglages(const EtatJeu &e)
{
    QString accents = QStringLiteral("avec accents");
    // The first-steps exercise is tested before the accent option: there the words are said to
    // have no accents even when Accents is set.
    if (e.TypeExercice == Exercice::PremiersPas)
        accents = QStringLiteral("sans accents (premiers pas)");
    else if (!e.Accents)
        accents = QStringLiteral("sans accents");
    return QStringLiteral("%1, %2, %3")
        .arg(lettres(e.Caracteres), longueurs(e.TailleMini, e.TailleMaxi), accents);
}

} // namespace

// The result can be shorter than the input, so a word is found by its number and not by its
// position.
QList<MotAjouteJeu> motsAjoutesJeu(const QList<MotPropreCarnet> &propres)
{
    QList<MotAjouteJeu> mots;
    for (const MotPropreCarnet &m : propres) {
        // Only the name's bytes are wanted: a word that clashes with the catalogue is
        // still the word it was added as.
        const QByteArray nom = verifieMotPropre(m.mot, {}).mot;
        if (!nom.isEmpty())
            mots.append({m.numMot, nom, m.image});
    }
    return mots;
}

ListeJouable listeJouable(const ChoixMots &choix, const std::optional<QByteArray> &partie,
                          const QList<MotPropreCarnet> &propres, const Themes &themes)
{
    // Init runs first, so the options hold values even when there is no saved game to read.
    EtatJeu etat;
    etat.Init();
    if (partie)
        litParametres(*partie, etat);
    ListeJouable r;
    r.tous = choix.tous;
    r.reglages = reglages(etat);
    // With every word chosen, mots and jouables stay empty: a reader must test tous before their
    // sizes.
    if (choix.tous)
        return r;

    QList<int> indices;
    for (const MotPropreCarnet &m : propres)
        indices.append(m.numMot);
    r.mots = resoudsChoix(choix, themes, indices);
    // The rules get the options, the own words and the list before being asked what is playable.
    Regles regles(etat);
    regles.setMotsAjoutes(motsAjoutesJeu(propres));
    regles.setListe(r.mots);
    r.jouables = regles.jouables();
    if (r.jouables.size() == 1) {
        const int i = r.jouables.front();
        // The single word may be an own word or a catalogue entry. A null motAjoute means the
        // catalogue, where the name is cut out of the entry.
        if (const MotAjouteJeu *m = regles.motAjoute(i))
            r.seulMot = depuisCp1252(m->nom);
        else
            r.seulMot = depuisCp1252(decoupeEntree(Regles::catalogueParDefaut()[i]).Nom);
    }
    return r;
}

QString avertissementListe(const QString &prenom, const ListeJouable &liste)
{
    // An empty string means there is nothing to warn about. None and one playable word each have
    // their own sentence.
    if (liste.tous || liste.jouables.size() >= 2)
        return QString();
    const QString debut =
        QStringLiteral("Avec les réglages de %1 (%2), cette liste").arg(prenom, liste.reglages);
    if (liste.jouables.isEmpty())
        return debut + QStringLiteral(" ne donne aucun mot : le jeu prendra tous les mots.");
    return debut
           + QStringLiteral(" ne donne qu'un seul mot, « %1 » : le jeu prendra tous les mots.")
                 .arg(liste.seulMot);
}

QString compteListe(const QString &prenom, const ListeJouable &liste)
{
    if (liste.tous)
        return QStringLiteral("Les %1 mots du jeu, sans les mots à soi.")
            .arg(kTailleCatalogue - 1);
    const qsizetype n = liste.mots.size();
    if (n == 0)
        return QStringLiteral("Aucun mot dans la liste.");
    const QString dans = n == 1 ? QStringLiteral("1 mot dans la liste")
                                : QStringLiteral("%1 mots dans la liste").arg(n);
    // With 5 words in the list, 5 playable gives "peut tous les tirer" and 3 playable gives "peut
    // en tirer 3". One word that isn't playable also reaches the last sentence, with 0.
    const qsizetype j = liste.jouables.size();
    if (j == n && n == 1)
        return QStringLiteral("%1 ; %2 peut le tirer avec ses réglages.").arg(dans, prenom);
    if (j == n)
        return QStringLiteral("%1 ; %2 peut tous les tirer avec ses réglages.")
            .arg(dans, prenom);
    return QStringLiteral("%1 ; avec ses réglages, %2 peut en tirer %3.")
        .arg(dans, prenom)
        .arg(j);
}
