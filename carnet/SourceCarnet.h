#pragma once

#include "carnet/Fiche.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the notebook reads and changes, given by the program: the children, each one's figures
// for a period, the journal's rows for the export, the pictures of the words, and the trouble
// the journal met, if any. The notebook knows no database.

struct EnfantCarnet {
    int64_t id = 0;
    QString prenom;
    int image = 0;  // the catalogue word whose picture is the child's

    bool operator==(const EnfantCarnet &) const = default;
};

// A word of the set, for choosing a child's picture.
struct MotCarnet {
    int numMot = 0;
    QString nom;
};

class SourceCarnet {
public:
    virtual ~SourceCarnet() = default;

    virtual QList<EnfantCarnet> enfants() = 0;
    // The figures of one child from debut to fin, both included.
    virtual FicheCarnet fiche(int64_t enfant, QDate debut, QDate fin) = 0;
    // The first day the child played, or a null date.
    virtual QDate premierJour(int64_t enfant) = 0;
    // Every turn of the child, one row each, under their header.
    virtual QStringList enteteExport() = 0;
    virtual QList<QStringList> lignesExport(int64_t enfant) = 0;

    virtual QList<MotCarnet> mots() = 0;
    virtual QImage image(int numMot) = 0;

    // Each gives false and leaves things as they were when the journal cannot be written.
    virtual bool ajouteEnfant(const QString &prenom, int image) = 0;
    virtual bool renommeEnfant(int64_t enfant, const QString &prenom) = 0;
    virtual bool changeImage(int64_t enfant, int image) = 0;
    virtual bool retireEnfant(int64_t enfant) = 0;

    // What went wrong with the journal, in French for the adult (where a damaged file was set
    // aside included); empty when nothing did.
    virtual QString souci() = 0;
};

// A first name as an adult may type it: letters (accented ones too), spaces, hyphens and
// apostrophes, 1 to 30 characters once trimmed. The reason it is refused, or empty.
QString refusPrenom(const QString &prenom);
