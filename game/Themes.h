#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The themes an adult can choose the drawn words from: reviewed data kept beside the
// catalogue (assets/themes.tsv), each catalogue word in one or more themes.

struct Theme {
    QString code;     // short, lowercase ASCII, as the word lines name it
    QString nom;      // as shown to a parent, in French
    QList<int> mots;  // catalogue indices, in catalogue order
};

class Themes {
public:
    // Parses the text (UTF-8, tab-separated). A malformed line is skipped: a definition that is
    // not "code<TAB>name" or repeats a code; a word line whose index is not a catalogue index or
    // comes again, whose name is empty, or that names no theme or a theme not defined.
    static Themes lis(QByteArrayView utf8);

    // The themes in the order the file defines them.
    const QList<Theme> &liste() const { return themes_; }
    // The theme of that code, or null.
    const Theme *theme(QStringView code) const;
    // The codes of the themes a catalogue word belongs to, in definition order; empty for an
    // index without a line.
    QStringList themesDuMot(int index) const;
    // The catalogue indices of a theme's words; empty for an unknown code.
    QList<int> motsDuTheme(QStringView code) const;
    // The word's name as the file writes it (UTF-8 text), empty for an index without a line.
    QString nomDuMot(int index) const;

private:
    QList<Theme> themes_;
    QList<QString> noms_;           // by catalogue index
    QList<QList<qsizetype>> rangs_; // by catalogue index: positions in themes_
};

// The themes embedded in the program (resource :/assets/themes.tsv), parsed once.
const Themes &themesEmbarques();
