// The module libvistalou_impression.so: the only part of the game that uses the toolkit's
// printing library (see Impression.h).
#include "carnet/Impression.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>

#include <type_traits>

namespace {

// The desktop's print dialog, its own file printer, a PDF, under the name a family looks for.
// The dialog fills its list of printers as it shows.
class DialogueImpression : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

protected:
    void showEvent(QShowEvent *e) override
    {
        QPrintDialog::showEvent(e);
        auto *imprimantes = findChild<QComboBox *>(QStringLiteral("printers"));
        if (!imprimantes)
            return;
        const QString pdf = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
        const int i = imprimantes->findText(pdf);
        if (i >= 0)
            imprimantes->setItemText(i, QStringLiteral("Enregistrer en PDF"));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT ResultatImpression vistalou_imprime(const DemandeImpression &demande,
                                                            QString *fichier)
{
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(demande.document);
    DialogueImpression dialogue(&imprimante, demande.parent);
    dialogue.setObjectName(QStringLiteral("DialogueImpression"));
    dialogue.setWindowTitle(demande.titre);
    if (dialogue.exec() != QDialog::Accepted)
        return ResultatImpression::Annulee;
    if (demande.ecrit(imprimante))
        return ResultatImpression::Faite;
    if (fichier)
        *fichier = imprimante.outputFileName();
    return ResultatImpression::Echec;
}

static_assert(std::is_same_v<decltype(&vistalou_imprime), FonctionImpression>);
