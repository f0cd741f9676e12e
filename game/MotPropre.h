#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The check of a word an adult adds to the game: it must be drawable by the three letterings,
// fit the name row and be new. Checked at each keystroke, so it is cheap and pure.

struct VerificationMot {
    // The word as the game keeps it: Windows-1252 bytes, capitals made small; empty when
    // refused.
    QByteArray mot;
    // Why the word is refused, in French for the adult; empty when it is accepted.
    QString erreur;
    bool accepte() const { return erreur.isEmpty(); }
};

// Checks saisi against the names of catalogue (entries "name/CODE", as the game's catalogue).
VerificationMot verifieMotPropre(QStringView saisi, const QList<QByteArray> &catalogue);
// The same against the game's own catalogue.
VerificationMot verifieMotPropre(QStringView saisi);
