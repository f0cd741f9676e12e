#pragma once

#include "game/Ages.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;

// The question of a child's age, for the adult: a few lines of text, "Quel âge a l'enfant ?",
// a button for each age of reglagesParAge() and "Passer". A normal window of the desktop, in
// its own fonts and scaling (it is read by the adult, not by the child). Escape and the close
// box are "Passer".
class DialogueAge : public QDialog {
    Q_OBJECT

public:
    DialogueAge(const QString &titre, const QStringList &lignes, QWidget *parent = nullptr);

    // The welcome of a first start: what the game is and how a child plays it.
    static QString titreAccueil();
    static QStringList lignesAccueil();

    // Shows the question modally: the settings of the age chosen, or reglagesSansAge() for
    // "Passer".
    static ReglagesAge demande(QWidget *parent, const QString &titre, const QStringList &lignes);

    // The age chosen, none for "Passer" or while nothing is chosen.
    std::optional<ReglagesAge> choix() const { return m_choix; }

    QList<QPushButton *> boutonsAges;
    QPushButton *boutonPasser = nullptr;

private:
    std::optional<ReglagesAge> m_choix;
};
