#pragma once

#include "game/Ages.h"

#include "carnet/Fiche.h"
#include "game/ListeMots.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// What the notebook reads and changes, given by the program: the children, each one's figures
// for a period, the journal's rows for the export, the pictures of the words, and the trouble
// the journal met, if any. The notebook knows no database.

struct EnfantCarnet {
    int64_t id = 0;
    QString prenom;
    int image = 0;  // the catalogue word whose picture is the child's

    bool operator==(const EnfantCarnet &) const = default;
};

// A word an adult added, with its picture (64 x 64) and what the voice says for it.
struct MotPropreCarnet {
    int numMot = 0;  // 608 and up; 0 for a word not added yet
    QString mot;
    QImage image;
    QString prononciation;  // empty: said as written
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
    // Every turn of the child, one row each, under their header: each row handed to ligne as
    // it is read, until ligne answers false. False when the journal could not be read whole
    // or ligne stopped.
    virtual QStringList enteteExport() = 0;
    virtual bool parcoursExport(int64_t enfant,
                                const std::function<bool(const QStringList &)> &ligne) = 0;

    virtual QList<MotCarnet> mots() = 0;
    virtual QImage image(int numMot) = 0;

    // Each gives false and leaves things as they were when the journal cannot be written.
    virtual bool ajouteEnfant(const QString &prenom, int image) = 0;
    // A child added with the settings of their age for their first game (as the first start's
    // welcome gives them); a source that keeps no games adds the child alone.
    virtual bool ajouteEnfant(const QString &prenom, int image, const ReglagesAge &age)
    {
        (void)age;
        return ajouteEnfant(prenom, image);
    }
    virtual bool renommeEnfant(int64_t enfant, const QString &prenom) = 0;
    virtual bool changeImage(int64_t enfant, int image) = 0;
    virtual bool retireEnfant(int64_t enfant) = 0;
    // Why the last removal was refused, when it was not the journal: the saved game that
    // another child takes over could not be written.
    virtual QString refusRetrait() const { return {}; }

    // The words adults added, by index; their pictures come with them.
    virtual QList<MotPropreCarnet> motsPropres() { return {}; }
    // Adds a word (numMot ignored) and gives its index; none when it cannot be kept.
    virtual std::optional<int> ajouteMotPropre(const MotPropreCarnet &) { return std::nullopt; }
    virtual bool modifieMotPropre(const MotPropreCarnet &) { return false; }
    virtual bool retireMotPropre(int) { return false; }
    virtual ChoixMots liste(int64_t) { return {}; }
    virtual bool changeListe(int64_t, const ChoixMots &) { return false; }
    // The 40 bytes of the child's saved game (their options: lettering, lengths, accents);
    // none when they have not played yet.
    virtual std::optional<QByteArray> partie(int64_t) { return std::nullopt; }
    // Says a text with the game's voice (the "Écouter" button); silent when there is none.
    virtual void dis(const QString &) {}

    // What went wrong with the journal, in French for the adult (where a damaged file was set
    // aside included); empty when nothing did.
    virtual QString souci() = 0;
};

// A child's name as it stands inside a sentence: the one the source gives a child without a
// name ("L'enfant") is "l'enfant" there.
QString dansUnePhrase(const QString &prenom);

// A first name as an adult may type it: letters (accented ones too), spaces, hyphens and
// apostrophes, 1 to 30 characters once trimmed. The reason it is refused, or empty.
QString refusPrenom(const QString &prenom);
