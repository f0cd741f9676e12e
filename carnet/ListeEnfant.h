#pragma once

#include "carnet/EchangeListe.h"
#include "carnet/ListeJouable.h"
#include "carnet/SourceCarnet.h"
#include "game/ListeMots.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

// One child's words: every word, or a selection of themes, their own words and words ticked
// one by one on a grid of pictures with a search field; the list exported to a file, or a
// file imported for the child.
class DialogueListe : public QDialog {
    Q_OBJECT

public:
    DialogueListe(SourceCarnet &source, int64_t enfant, const QString &prenom,
                  QWidget *parent = nullptr);

    // The choice as the controls show it, and the controls set to a choice.
    ChoixMots choix() const;
    void montreChoix(const ChoixMots &choix);
    // Saves the choice. A list that gives fewer than two words is said first and saved only
    // when the adult says so; false when not saved.
    bool enregistre();
    // The list to a file, a file to the child (chosen in a file dialog when not given).
    bool exporte(const QString &chemin = {});
    bool importe(const QString &chemin = {});
    void cherche(const QString &texte);

    // Whether the journal was changed (a list saved, words added).
    bool change() const { return m_change; }

    // The adult's answers; message boxes unless replaced (tests answer here).
    std::function<bool(const QString &avertissement)> confirme;
    ChoixDoublon doublon;

    QRadioButton *tous() const { return m_tous; }
    QRadioButton *selection() const { return m_selection; }
    QListWidget *themes() const { return m_themes; }
    QCheckBox *propres() const { return m_propres; }
    QListWidget *grille() const { return m_grille; }
    QLabel *compte() const { return m_compte; }
    QLabel *message() const { return m_message; }

protected:
    bool eventFilter(QObject *objet, QEvent *e) override;

private:
    QVBoxLayout *construitThemes();
    QVBoxLayout *construitGrille();
    QHBoxLayout *construitBoutons();
    // The adult's answers asked in message boxes.
    void demandeAvecDesBoites();
    void relieChoix();
    void remplisGrille();
    void metsAJour();
    bool enregistreChoix(const ChoixMots &choix);

    SourceCarnet &m_source;
    int64_t m_enfant;
    QString m_prenom;
    std::optional<QByteArray> m_partie;
    QList<MotPropreCarnet> m_motsPropres;
    bool m_change = false;

    QRadioButton *m_tous = nullptr;
    QRadioButton *m_selection = nullptr;
    QWidget *m_choixSelection = nullptr;
    QListWidget *m_themes = nullptr;
    QCheckBox *m_propres = nullptr;
    QLineEdit *m_recherche = nullptr;
    QListWidget *m_grille = nullptr;
    QLabel *m_compte = nullptr;
    QLabel *m_message = nullptr;
};
