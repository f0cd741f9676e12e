#pragma once

#include "carnet/SourceCarnet.h"
#include "game/Catalogue.h"
#include "game/ListeMots.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The most own words the game holds: their indices follow the catalogue's, up to 999.
inline constexpr int kMotsPropresMax = kIndexMotMax - kTailleCatalogue + 1;
static_assert(kMotsPropresMax == 392);

// "Les mots à soi": the words adults added, with their pictures; add one, change one, remove
// one after a confirmation.
class DialogueMotsPropres : public QDialog {
    Q_OBJECT

public:
    explicit DialogueMotsPropres(SourceCarnet &source, QWidget *parent = nullptr);
    bool change() const { return m_change; }

    // Each action as its button does it, with the answers given (for tests and the buttons).
    bool ajoute(const MotPropreCarnet &mot);
    bool modifie(const MotPropreCarnet &mot);
    bool retire(int numMot, bool confirme);

    QListWidget *liste() const { return m_liste; }
    QLabel *message() const { return m_message; }

protected:
    bool eventFilter(QObject *objet, QEvent *e) override;

private:
    // The buttons: each asks the adult, then acts.
    void demandeAjout();
    void demandeModification();
    void demandeRetrait();
    void recharge(int garde);
    // Says that no word can be added, when so.
    bool plein();
    void dis(const QString &texte);

    SourceCarnet &m_source;
    QList<MotPropreCarnet> m_mots;
    QListWidget *m_liste = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ajouter = nullptr;
    QPushButton *m_modifier = nullptr;
    QPushButton *m_retirer = nullptr;
    bool m_change = false;
};
