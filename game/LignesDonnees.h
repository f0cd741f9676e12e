#pragma once

#include <QByteArrayView>
#include <QStringList>

// The lines of a data file kept as UTF-8 text (the catalogue, the pronunciations): each line
// with its "\r" dropped; empty lines and lines starting with "#" (comments) skipped.
QStringList lignesDonnees(QByteArrayView utf8);
