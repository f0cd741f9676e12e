#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// A table as a file that a French spreadsheet opens right by a double click: UTF-8 with a
// byte-order mark (without it, spreadsheets take the bytes for Windows-1252), fields separated
// by semicolons (the list separator of a French desktop, where the comma is the decimal one),
// lines ended by CR LF. A field that holds a separator, a quote, a tab or a line break is in
// quotes with its quotes doubled; one that begins as a formula does (=, +, -, @) is written
// after an apostrophe, so that a name from the journal is shown, never run.
QString champCsv(const QString &champ);

// Writes the rows one by one as they come: an export of years never holds its table.
class EcritureCsv {
public:
    explicit EcritureCsv(QIODevice &sortie);
    // False once a write failed; nothing more is written then.
    bool ligne(const QStringList &champs);

private:
    QIODevice &m_sortie;
    bool m_debut = true;
    bool m_reussie = true;
};
