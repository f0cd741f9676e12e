#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// The desktop's print dialog and its printer live in a module of their own,
// libvistalou_impression.so, that the notebook loads the first time it prints: the toolkit's
// printing library, which would take a millisecond at every start of the game, then loads
// only for those who print.
struct DemandeImpression {
    QWidget *parent = nullptr;
    // The name a PDF is offered under, and the dialog's title.
    QString document;
    QString titre;
    // Writes the pages on the printer chosen; false when it fails.
    std::function<bool(QPagedPaintDevice &)> ecrit;
};

enum class ResultatImpression { Annulee, Faite, Echec };

// The module's one function: shows the dialog, then prints. On a failure, fichier is the file
// the printer writes to, empty when it prints on paper.
using FonctionImpression = ResultatImpression (*)(const DemandeImpression &demande,
                                                  QString *fichier);
inline constexpr char kFonctionImpression[] = "vistalou_imprime";

// The module's function, loaded once; null when the module cannot be loaded (then nothing can
// be printed).
FonctionImpression fonctionImpression();
