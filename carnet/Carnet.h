#pragma once

#include "carnet/Fiche.h"
#include "carnet/SourceCarnet.h"
#include "game/Ages.h"

#include <QDate>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class GraphiqueJours;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;

// The parents' notebook: for the child and the period chosen, the days played and the words
// finished per day, the words most often wrong with what was typed, the words mastered, the
// letters confused, the exercise and lettering, the best series, the time, and advice; the
// report, the export and the children's list. A normal desktop window, with the desktop's
// fonts; every control is reached with Tab.
class TCarnet : public QWidget {
    Q_OBJECT

public:
    enum class Periode { SeptJours, TrenteJours, Tout };

    // Today is a parameter so that tests see a fixed period.
    explicit TCarnet(SourceCarnet &source, QWidget *parent = nullptr,
                     std::function<QDate()> aujourdhui = &QDate::currentDate);

    void choisisEnfant(int64_t id);
    // One child's page alone, read only: a pupil's page of the class's notebook, on a copy.
    void pageSeule();
    void choisisPeriode(Periode periode);
    // The words of the child shown.
    void gereListe();
    const FicheCarnet &fiche() const { return m_fiche; }

    // The report on a printer or a PDF chosen in the desktop's print dialog, or to the PDF
    // file given; the export to a file chosen by the adult, or to the path given.
    bool imprime(const QString &chemin = {});
    bool exporte(const QString &chemin = {});
    void gereEnfants();
    void gereMotsPropres();

signals:
    // The children were changed: the game's chooser must read them again.
    void enfantsChanges();
    // The own words were changed: the game must read them again.
    void motsChanges();
    // The window was closed.
    void ferme();
    // A child's word list or the own words were changed: the game must read them again.
    void listesChangees();

protected:
    void closeEvent(QCloseEvent *e) override;
    // Escape closes the notebook, as it closes a dialog.
    void keyPressEvent(QKeyEvent *e) override;
    // Over the game's window, whole on its screen.
    void showEvent(QShowEvent *e) override;

private:
    QHBoxLayout *construitHaut();
    QScrollArea *construitPage();
    QGroupBox *construitMots(QWidget *page);
    QGroupBox *construitLettres(QWidget *page);
    QHBoxLayout *construitBas();
    void rechargeEnfants(int64_t garde);
    QDate debutPeriode(QDate fin) const;
    void montre();
    void montreListes(const FicheCarnet &f);
    // The report's pages: the child shown first, then the others, for the period shown.
    QList<FicheCarnet> fichesDuRapport();
    int64_t enfantChoisi() const;

    SourceCarnet &m_source;
    std::function<QDate()> m_aujourdhui;
    FicheCarnet m_fiche;
    bool m_place = false;

    QComboBox *m_enfants = nullptr;
    QComboBox *m_periode = nullptr;
    QLabel *m_souci = nullptr;
    QLabel *m_chiffres = nullptr;
    GraphiqueJours *m_graphique = nullptr;
    QListWidget *m_difficiles = nullptr;
    QLabel *m_maitrises = nullptr;
    QTableWidget *m_confusions = nullptr;
    QLabel *m_conseils = nullptr;
    QPushButton *m_imprimer = nullptr;
    QPushButton *m_exporter = nullptr;
    QPushButton *m_liste = nullptr;
};

// The children's list: add one (a first name and a picture chosen from the set with a search
// field), rename, change the picture, remove after a confirmation.
class DialogueEnfants : public QDialog {
    Q_OBJECT

public:
    explicit DialogueEnfants(SourceCarnet &source, QWidget *parent = nullptr);
    bool change() const { return m_change; }

    // Each action as its button does it, with the answers given (for tests and the buttons).
    // With an age, the child's first game has its settings.
    bool ajoute(const QString &prenom, int image, const std::optional<ReglagesAge> &age = {});
    bool renomme(int64_t id, const QString &prenom);
    bool changeImage(int64_t id, int image);
    bool retire(int64_t id, bool confirme);

    QListWidget *liste() const { return m_liste; }
    QLabel *message() const { return m_message; }

private:
    // The buttons: each asks the adult, then acts.
    void demandeAjout();
    void demandeRenommage();
    void demandeImage();
    void demandeRetrait();
    void recharge();
    int64_t choisi() const;
    void dis(const QString &texte);

    SourceCarnet &m_source;
    QListWidget *m_liste = nullptr;
    QLabel *m_message = nullptr;
    bool m_change = false;
};

// A picture of the set chosen on a grid, with a search field on the names.
class ChoixImage : public QDialog {
    Q_OBJECT

public:
    ChoixImage(SourceCarnet &source, int choisie, QWidget *parent = nullptr);
    ChoixImage(const QList<MotCarnet> &mots, const std::function<QImage(int numMot)> &image,
               int choisie, QWidget *parent = nullptr);
    int image() const;
    void cherche(const QString &texte);
    QListWidget *grille() const { return m_grille; }

private:
    QListWidget *m_grille = nullptr;
};
