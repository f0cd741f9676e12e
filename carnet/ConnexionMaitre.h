#pragma once

#include "carnet/SourceClasse.h"

#include <QDialog>

#include <functional>

class AppelsServeur;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The teacher's login before the class's notebook: their role on the school's server and its
// password, which is handed to the server and kept nowhere. A refusal is said, with the
// server's reason (five wrong passwords in a row wait a minute), and the dialog closes.
class ConnexionMaitre : public QDialog {
    Q_OBJECT

public:
    explicit ConnexionMaitre(SourceClasse &source, QWidget *parent = nullptr);

    // Asks; true once the server took the role and password.
    static bool demande(SourceClasse &source, QWidget *parent);

    // What a refusal says to the teacher: a message box unless replaced (tests read it here).
    std::function<void(const QString &)> avertis;

    QLineEdit *role() const { return m_role; }
    QLineEdit *motDePasse() const { return m_motDePasse; }
    QPushButton *seConnecter() const { return m_seConnecter; }
    bool occupe() const;

private:
    void connecte();
    void repond(const ReponseClasse &reponse);

    SourceClasse &m_source;
    AppelsServeur *m_appels = nullptr;
    QLineEdit *m_role = nullptr;
    QLineEdit *m_motDePasse = nullptr;
    QProgressBar *m_occupe = nullptr;
    QPushButton *m_seConnecter = nullptr;
};
