#pragma once

#include "carnet/Fiche.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

// The report of children for a period, a child's pages after another's: what the notebook's
// page says, in its words (the name and period, the figures, the days and words chart, every
// word often missed with its picture and what was typed, every letter confused, the words
// mastered, the advice). Its text is written without ligatures, so that it is found and
// copied as typed.
bool ecritRapport(QPagedPaintDevice &appareil, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image);
// The same as a PDF file; false when the file cannot be written.
bool ecritRapport(const QString &chemin, const QList<FicheCarnet> &fiches,
                  const std::function<QImage(int numMot)> &image);
// A first page before the children's (the class's, in the class's notebook): its title and
// paragraphs; the document takes its title.
struct PageRapport {
    QString titre;
    QStringList paragraphes;
};
bool ecritRapport(const QString &chemin, const PageRapport &premiere,
                  const QList<FicheCarnet> &fiches, const std::function<QImage(int numMot)> &image);
inline bool ecritRapport(const QString &chemin, const FicheCarnet &fiche,
                         const std::function<QImage(int numMot)> &image)
{
    return ecritRapport(chemin, QList<FicheCarnet>{fiche}, image);
}
