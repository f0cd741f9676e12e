#pragma once

#include "journal/Enregistrements.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What the command line asks of the program.
struct OptionsLancement {
    enum class Suite {
        Jouer, Aide, Erreur, Enfants, Carnet, ImporteListe,
        // The school's server, from the administrator's terminal.
        EcoleInstalle, EcoleClasseAjoute, EcoleEleveAjoute, EcoleEleves, EcoleVerifie,
    };
    static constexpr int kZoomAuto = 0;

    Suite suite = Suite::Jouer;
    // 1 or more, or kZoomAuto; when it is not given, auto with --plein-ecran (the window F11
    // goes back to) and 1 otherwise. The screen may not hold it: see zoomQuiTient.
    int zoom = 1;
    bool pleinEcran = false;
    // --accueil, given by the menu's launcher: a folder without a saved game asks the child's
    // age first.
    bool accueil = false;
    // --verifie-sauvegarde, which the menu launcher gives: say at start, in the window, when
    // the saved game cannot be kept in the folder the game plays in.
    bool verifieSauvegarde = false;
    // For Erreur: what was wrong, in a line.
    QString message;
    // For Enfants (until the parents' notebook): the children to add, first name and picture
    // (a catalogue index), and the first names of those to remove, in the order given.
    struct Enfant {
        QString prenom;
        int image = -1;
        bool operator==(const Enfant &) const = default;
    };
    QList<Enfant> enfantsAjoutes;
    QStringList enfantsRetires;
    // For ImporteListe: the list file to import and give to every child of the folder.
    QString fichierListe;
    // For the school's commands: the libpq service given with --service (empty: the one of
    // ecole.conf), the class's code and name, and the pupil to add.
    QString serviceEcole;
    QString classeEcole;
    QString nomClasseEcole;
    Enfant eleveEcole;
};

// The options that follow the program's name.
OptionsLancement analyseOptions(const QStringList &arguments);
// A picture given on the command line: a word's number (0 to 607) or its picture's code
// ("ABEILLE", in any case); -1 when it is neither.
int imageDonnee(const QString &valeur);
// The short text --help prints, and an error with it.
QString texteUsage();
// What --enfant-ajoute and --enfant-retire print once done: the folder's children, one a
// line, each with the word of their picture and where their game is kept. The names come
// from the journal: their control characters are not printed.
QString texteEnfants(const QList<journal::Enfant> &enfants);

// The zoom --zoom auto takes: the largest at which the main window with its frame fits in
// nine tenths of the screen's available area. As full screen, it has no bound but the screen.
// The window's client area at zoom 1 is the game's alone unless told (the letters on the
// screen make it taller).
int zoomAutomatique(QSize disponible, QSize client = {331, 291});
// The zoom a window asked at demande opens at: demande when the main window with its frame
// fits in the screen's available area, the largest that fits otherwise (1 at least).
int zoomQuiTient(int demande, QSize disponible, QSize client = {331, 291});
// The line said on the error output when the zoom asked for is brought down to the one given.
QString messageZoomRamene(int demande, int zoom);
