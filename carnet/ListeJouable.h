#pragma once

#include "carnet/SourceCarnet.h"
#include "game/ListeMots.h"
#include "game/Themes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The words a child's list gives the game, with the child's options.
struct ListeJouable {
    bool tous = true;      // the whole catalogue, as the game always drew
    QList<int> mots;       // the list's words, sorted (empty with tous)
    QList<int> jouables;   // those the child's options let a new word be
    QString reglages;      // those options, as said to an adult
    QString seulMot;       // the name of the only playable word, when there is one
};

// The own words as the engine plays them: the name as the game keeps it (a name no lettering
// has is left out).
QList<MotAjouteJeu> motsAjoutesJeu(const QList<MotPropreCarnet> &propres);

// What the choice gives a child whose saved game is partie (none: a first start's options),
// among the own words given (their names as the notebook shows them).
ListeJouable listeJouable(const ChoixMots &choix, const std::optional<QByteArray> &partie,
                          const QList<MotPropreCarnet> &propres,
                          const Themes &themes = themesEmbarques());
// What to tell the adult before saving a list that gives fewer than two words (the game then
// draws from every word); empty otherwise.
QString avertissementListe(const QString &prenom, const ListeJouable &liste);
// The live count under the list.
QString compteListe(const QString &prenom, const ListeJouable &liste);
