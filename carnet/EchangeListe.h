#pragma once

#include "carnet/SourceCarnet.h"
#include "game/ListeMots.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A word list as one file, to take it from one computer to another: the choice (themes, own
// words, every word), the catalogue words ticked by index and name, and the own words it uses
// with their 64 x 64 pictures (PNG, base64) and pronunciations. JSON, with a format tag and a
// version. A file read is outside input: bounded in size and count, every picture decoded as
// PNG only, every word checked as one an adult types.

inline const QString kExtensionListe = QStringLiteral(".vistalou-liste");
inline constexpr int kVersionListe = 1;
// The largest file read, and the most own words a file may bring (all the indices from the
// catalogue's end to 999).
inline constexpr qint64 kTailleListeMax = 32 * 1024 * 1024;
inline constexpr int kMotsPropresListeMax = 392;
// The largest picture, as PNG bytes: a 64 x 64 picture of noise takes about 17 KB.
inline constexpr int kTailleImageListeMax = 64 * 1024;
// The most values a file may hold: a full list has a few thousand.
inline constexpr qsizetype kValeursListeMax = 50'000;
// The longest pronunciation, as the word editor allows.
inline constexpr int kTaillePrononciationMax = 120;

// A text from outside (a file, the journal) as it may be shown in a message or printed on a
// terminal: its control characters (escape sequences included) as "?", and 40 characters at
// most.
QString montrable(const QString &texte);

// The file's bytes for the choice, with the own words it uses out of propres (all of them when
// choix.propres, else those ticked). Words without a picture are left out and named in
// sansImage.
struct ListeEcrite {
    QByteArray octets;
    QStringList sansImage;
};
ListeEcrite ecritListe(const ChoixMots &choix, const QList<MotPropreCarnet> &propres);
// The same written to a file, whole or not at all, and what to tell the adult.
struct ListeExportee {
    bool ecrite = false;
    QString message;
};
ListeExportee exporteListe(const QString &chemin, const ChoixMots &choix,
                           const QList<MotPropreCarnet> &propres);

// An own word of a file, checked: its name as the game keeps it, its opaque 64 x 64 picture
// and its pronunciation; coche when the list ticks it one by one.
struct MotPropreLu {
    MotPropreCarnet mot;
    bool coche = false;
};

struct ListeLue {
    QString erreur;  // why the whole file is refused; empty when it was read
    // The themes known here and the catalogue words whose index names the same word here;
    // no own word yet (their indices are this computer's, given at the import).
    ChoixMots choix;
    QList<MotPropreLu> motsPropres;
    QStringList remarques;  // each thing left aside, and why
    bool lue() const { return erreur.isEmpty(); }
};
ListeLue litListe(const QByteArray &octets);
// Reads the file: a regular file no larger than kTailleListeMax.
ListeLue litFichierListe(const QString &chemin);

// What to do with a word of the file named as an own word already here, but with another
// picture or pronunciation.
enum class Doublon { Remplacer, GarderLesDeux, NePasImporter };
using ChoixDoublon =
    std::function<Doublon(const MotPropreCarnet &existant, const MotPropreCarnet &importe)>;

struct BilanImport {
    QString erreur;   // the journal could not be written: the list is not to be applied
    ChoixMots choix;  // the list in this computer's indices
    QStringList ajoutes, dejaLa, remplaces, enDouble, nonImportes;  // own words, by name
    QStringList remarques;  // what was left aside, from the file and at the import
    bool fait() const { return erreur.isEmpty(); }
};
// Adds the file's own words to the source: a word already there, identical (name, pixels,
// pronunciation), is taken as it is; one that differs is never replaced unless doublon says
// so. Applies the list to no child: the caller does.
BilanImport importeListe(const ListeLue &liste, SourceCarnet &source, const ChoixDoublon &doublon);
// What the import did, in French, one line a kind.
QStringList resumeImport(const BilanImport &bilan);

// The import from the command line: the file's words added (a differing word of the same
// name kept beside the one here), the list given to every child of the source, and what was
// done told. statut is 0 when the list was given to every child.
struct ImportEnLigne {
    int statut = 0;
    QString sortie;   // for the standard output
    QString erreurs;  // for the error output
};
ImportEnLigne importePourTous(const QString &chemin, SourceCarnet &source);
