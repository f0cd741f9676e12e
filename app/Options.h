#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// What the command line asks of the program.
struct OptionsLancement {
    enum class Suite { Jouer, Aide, Erreur };
    static constexpr int kZoomAuto = 0;

    Suite suite = Suite::Jouer;
    // 1 to Zoom::kMaxi, or kZoomAuto; when it is not given, auto with --plein-ecran (the
    // window F11 goes back to) and 1 otherwise.
    int zoom = 1;
    bool pleinEcran = false;
    // For Erreur: what was wrong, in a line.
    QString message;
};

// The options that follow the program's name.
OptionsLancement analyseOptions(const QStringList &arguments);
// The short text --help prints, and an error with it.
QString texteUsage();

// The zoom --zoom auto takes: the largest up to Zoom::kMaxi at which the main window with its
// frame fits in nine tenths of the screen's available area.
int zoomAutomatique(QSize disponible);
