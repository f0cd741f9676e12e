#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// A table as CSV for a spreadsheet: UTF-8, a header row, fields separated by commas, a field
// that holds a comma, a quote or a line break in quotes with its quotes doubled, lines ended by
// CR LF.
QString champCsv(const QString &champ);
bool ecritCsv(QIODevice &sortie, const QStringList &entete, const QList<QStringList> &lignes);
