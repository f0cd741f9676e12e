#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What the parents' notebook shows of one child over a period, as the journal's questions
// answer it: plain figures, no database and no widget, so that the page, the report and their
// tests share them.

// A day of the period: the words finished and the minutes played (0 and 0: not played).
struct JourCarnet {
    QDate jour;
    int motsFinis = 0;
    int minutes = 0;

    bool operator==(const JourCarnet &) const = default;
};

// A word often wrong: how many times it ended with an error, and what was typed in its place.
struct MotDifficile {
    int numMot = 0;
    QString nom;
    int fois = 0;
    QStringList tapes;

    bool operator==(const MotDifficile &) const = default;
};

// A letter typed where another was expected, and how often.
struct Confusion {
    QChar attendue;
    QChar tapee;
    int fois = 0;

    bool operator==(const Confusion &) const = default;
};

struct FicheCarnet {
    QString prenom;
    // The period, both days included; every day of it in jours, in order.
    QDate debut;
    QDate fin;
    QList<JourCarnet> jours;
    QList<MotDifficile> difficiles;
    // The names of the words mastered in the period.
    QStringList maitrises;
    QList<Confusion> confusions;
    // The exercise type (1..6) and lettering style (1..3) most played, 0 when nothing was.
    int exercice = 0;
    int lettrage = 0;
    // The highest exercise type played in the period, and the challenge's best series.
    int exerciceAtteint = 0;
    int meilleureSerie = 0;
    // The words laid out in the period, those assessed perfect (the rosette or better).
    int motsEnTout = 0;
    int motsParfaits = 0;

    int minutes() const;
    int joursJoues() const;
    int motsFinis() const;
    bool vide() const { return motsEnTout == 0; }
};

// The exercise types and lettering styles as the parameters dialog names them.
QString nomExercice(int exercice);
QString nomLettrage(int lettrage);
