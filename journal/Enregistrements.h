#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the journal keeps and answers, in plain values of its own: no game type crosses into
// it, so that it builds and is tested with Qt Core and SQLite alone. Characters are Unicode
// code points; a word is its catalogue index (608 and up for an adult's own words).
namespace journal {

using IdEnfant = int64_t;
// A word in play, as the journal hands it out when it is laid out; 0 is none.
using IdMot = uint64_t;

struct Enfant {
    IdEnfant id = 0;
    QString prenom;
    int image = -1;  // catalogue index of their picture; -1 for none yet
    int ordre = 0;   // place in the chooser, from 0
    // Their saved game is "./vslecrit.dat" itself (exactly one child has it); the others'
    // 40 bytes are kept in the journal.
    bool partieDansFichier = false;

    bool operator==(const Enfant &) const = default;
};

// A child's options beyond the saved game: "Dire les mots", "Dire les lettres" and "Lettres à
// l'écran" (0 none, 1 every letter, 2 a few).
struct OptionsEnfant {
    bool direMots = true;
    bool direLettres = false;
    int lettresEcran = 0;

    bool operator==(const OptionsEnfant &) const = default;
};

// A word an adult added, with its own picture, kept in the journal.
struct MotAjoute {
    // 608 and up, in the three digits of a saved game (so at most 999); given when the word
    // is added, and to another word afterwards only once no turn or list names it.
    int numMot = 0;
    QString mot;            // as the game shows it, once checked
    QByteArray image;       // the 64 x 64 picture, as a BMP file's bytes (the game's own reader)
    QString prononciation;  // what the voice is given in its place; empty: said as written

    bool operator==(const MotAjoute &) const = default;
};

// Which words are drawn for a child, as the journal keeps the choice: with tous, the whole
// catalogue; otherwise the union of the themes' words, every added word when propres, and the
// words ticked one by one (catalogue or added).
struct ListeMots {
    bool tous = true;
    QStringList themes;  // theme codes
    bool propres = false;
    QList<int> mots;

    bool operator==(const ListeMots &) const = default;
};

// How a word was left.
enum class Issue : uint8_t {
    Complet = 1,      // every letter shown, then the next word asked for (exercises 1 to 4)
    Rosette = 2,      // assessed: perfect
    Trophee = 3,      // assessed: the challenge's fifth perfect word in a row
    AvecErreurs = 4,  // assessed: errors, hints or letters missed
    Inacheve = 5,     // the next word asked for with letters still hidden
    Coupe = 6,        // Quit, another child, or the game killed before it ended
};

// A word laid out for a child, with the options in force.
struct MotPose {
    IdEnfant enfant = 0;
    QDateTime debut;
    int numMot = 0;
    QString nom;
    QString image;  // the picture's code
    int exercice = 0;
    int lettrage = 0;
    int tailleMini = 0;
    int tailleMaxi = 0;
    bool accents = false;
    bool traits = false;
    // The word in progress of the saved game, taken up again at the start.
    bool repris = false;
};

// A key typed on a word that had letters to find.
struct Touche {
    QDateTime temps;
    char32_t tapee = 0;
    char32_t attendue = 0;  // the leftmost letter still hidden when it was typed
    bool juste = false;     // it showed a letter
};

struct FinMot {
    QDateTime fin;
    Issue issue = Issue::Coupe;
    int aides = 0;
    int erreurs = 0;  // as the graded exercises count them
    int serie = -1;   // perfect words in a row once this one is counted; -1 outside the challenge
};

// Why the journal does not write, or what its opening set aside.
struct Probleme {
    enum class Nature {
        Ecriture,       // the folder or the file may not be written
        Plein,          // no room left on the disk
        Abime,          // not a database, damaged, or not the game's: set aside, a new one made
        PasUnFichier,   // something else (a folder) stands in its place
        Verrouille,     // another program holds it
        VersionFuture,  // written by a later version of the game: left as it is
        Autre,
    };
    Nature nature = Nature::Autre;
    QString message;    // in French, for the notebook
    QString detail;     // SQLite's own words
    QString misDeCote;  // where a damaged file was moved to, when it was
};

// An inclusive span of days, local time.
struct Periode {
    QDate du;
    QDate au;
};

// The notebook's answers.
struct JourJoue {
    QDate jour;
    int secondes = 0;    // time spent on words, each counted at most kPlafondMot
    int motsJoues = 0;   // words laid out
    int motsFinis = 0;   // words the child finished: the last letter shown by a key or a hint
};

struct Confusion {
    char32_t attendue = 0;
    char32_t tapee = 0;
    int fois = 0;

    bool operator==(const Confusion &) const = default;
};

struct MotDifficile {
    int numMot = 0;
    QString nom;
    int joues = 0;           // times laid out
    int rates = 0;           // of which with a wrong key or a hint
    int touchesFausses = 0;
    int aides = 0;
    QList<Confusion> auLieuDe;  // what was typed in place of which letter, most often first
};

struct MotMaitrise {
    int numMot = 0;
    QString nom;
    QDate depuis;          // the day of the third clean play in a row
    bool nouveau = false;  // not mastered yet on the period's first day
};

struct ExercicesJoues {
    int dernier = 0;          // the exercise of the period's last word; 0 when none
    int plusHaut = 0;         // the highest exercise played in the period
    int plusJoue = 0;         // the exercise of the most words (the higher on a tie)
    int lettragePlusJoue = 0;  // the lettering style of the most words
    QList<QPair<int, int>> motsParExercice;  // (exercise, words laid out), by exercise
};

// The period in a few figures.
struct Resume {
    int joursJoues = 0;
    int secondes = 0;
    int motsJoues = 0;
    int motsFinis = 0;
    int motsParfaits = 0;  // assessed with the rosette or the trophy
    QDate premierJour;     // the child's first day of play ever; null when none
};

// One word as it was played, for an export: every key in order.
struct MotJoue {
    QDateTime debut;
    QDateTime fin;  // its last key or end when it was cut
    int numMot = 0;
    QString nom;
    int exercice = 0;
    int lettrage = 0;
    int tailleMini = 0;
    int tailleMaxi = 0;
    bool accents = false;
    bool traits = false;
    bool repris = false;
    int aides = 0;
    int erreurs = 0;
    Issue issue = Issue::Coupe;
    int serie = -1;
    QList<Touche> touches;
};

struct Defi {
    int meilleureSerie = 0;  // the longest run of perfect words in the challenge
    int trophees = 0;
    int motsEvalues = 0;
};

} // namespace journal
