#pragma once

#include "carnet/SourceCarnet.h"

#include <QChar>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>

// What the class's notebook reads and changes on the school's server, given by the program.
// Every call but image(), mots(), aujourdhui() and sourceDeCopie() waits for the network: the notebook makes
// them off its window's thread, one at a time, and shows what they answer once they return.

enum class PeriodeClasse { Semaine, TrenteJours, AnneeScolaire };

// A pupil of the class with their figures for the period.
struct EleveClasse {
    int64_t id = 0;
    QString prenom;
    int image = 0;
    int joursJoues = 0;
    int minutes = 0;
    int motsFinis = 0;
    int exerciceAtteint = 0;
    // Played these last seven days (whatever the period shown).
    bool aJoueCetteSemaine = false;
};

// A word the class often misses, or a letter typed for another, with the pupils concerned.
struct MotClasse {
    int numMot = 0;
    QString mot;
    int fois = 0;
    QList<int64_t> eleves;
};
struct ConfusionClasse {
    QChar attendue;
    QChar tapee;
    int fois = 0;
    QList<int64_t> eleves;
};

struct VueClasse {
    QString classe;
    // Every class the teacher teaches (ids and names), and the one shown.
    QList<std::pair<int, QString>> classes;
    int classeId = 0;
    QDate debut;
    QDate fin;
    QList<EleveClasse> eleves;
    QList<MotClasse> mots;
    QList<ConfusionClasse> confusions;
    // The sentence of advice, from the figures above only.
    QString conseil;
    // What went wrong, in French for the teacher; empty when the rest holds the answer.
    QString erreur;
};

// A change's answer: done, or why not in one French sentence.
struct ReponseClasse {
    bool fait = false;
    QString message;
};

// A file of pupils read: how many were added, and each line refused with its reason
// ("ligne 3 : le prénom est vide.").
struct ImportEleves {
    bool lu = false;
    int ajoutes = 0;
    QStringList refus;
    QString message;
};

class SourceClasse {
public:
    virtual ~SourceClasse() = default;

    // The teacher's role and password; a refusal says why (a wrong password, or five in a
    // row: wait a minute). The password is not kept once the connection is made.
    virtual ReponseClasse connecte(const QString &role, const QString &motDePasse) = 0;
    virtual VueClasse vue(PeriodeClasse periode) = 0;
    // Another of the teacher's classes for the calls that follow.
    virtual ReponseClasse choisisClasse(int classe) = 0;
    // The pupil's rows for the period into a journal file of the family's kind at chemin.
    virtual ReponseClasse copiePourCarnet(int64_t eleve, PeriodeClasse periode,
                                          const QString &chemin) = 0;

    virtual ReponseClasse ajouteEleve(const QString &prenom, int image) = 0;
    virtual ReponseClasse renommeEleve(int64_t eleve, const QString &prenom) = 0;
    virtual ReponseClasse changeImageEleve(int64_t eleve, int image) = 0;
    // The teacher's other classes, where a pupil may move: their ids and names.
    virtual QList<std::pair<int, QString>> autresClasses() = 0;
    virtual ReponseClasse deplaceEleve(int64_t eleve, int classe) = 0;
    // Everything of the pupil, from the server and, through it, from every computer.
    virtual ReponseClasse retireEleve(int64_t eleve) = 0;
    virtual ImportEleves importeEleves(const QString &cheminCsv) = 0;

    virtual ReponseClasse exporte(PeriodeClasse periode, bool uneLigneParTouche,
                                  const QString &cheminCsv) = 0;
    // Everything held about one pupil, to a file.
    virtual ReponseClasse donneesEleve(int64_t eleve, const QString &chemin) = 0;
    // What the end of the year would erase, in French, without erasing it (message); then
    // erasing it.
    virtual ReponseClasse finAnneeEssai() = 0;
    virtual ReponseClasse finAnnee() = 0;

    // The day the periods end on.
    virtual QDate aujourdhui() { return QDate::currentDate(); }
    // The words of the set and their pictures, on this computer.
    virtual QList<MotCarnet> mots() = 0;
    virtual QImage image(int numMot) = 0;
    // The family notebook's source on a copy made by copiePourCarnet, used on the thread that
    // made it.
    virtual std::unique_ptr<SourceCarnet> sourceDeCopie(const QString &chemin) = 0;
    // The class's words and lists as the family's dialogs change them (its children are the
    // pupils); none when the server keeps none.
    virtual SourceCarnet *motsDeLaClasse() { return nullptr; }
};
