#pragma once

#include "carnet/Carnet.h"
#include "carnet/SourceClasse.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppelsServeur;
class ModeleClasse;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The class's notebook, for the teacher once logged in: for the period chosen, the pupils and
// their figures in a table sorted by any column, who has not played this week, the words the
// class most often misses and the letters it confuses (a click selects the pupils concerned),
// the advice; a pupil's page of the family's notebook on a double-click; the pupils, the
// export, the report, a pupil's data and the end of the year. Every call to the server runs
// off the window's thread, one at a time, while the window says that it waits.
class TCarnetClasse : public QWidget {
    Q_OBJECT

public:
    explicit TCarnetClasse(SourceClasse &source, QWidget *parent = nullptr);
    ~TCarnetClasse() override;

    void choisisPeriode(PeriodeClasse periode);
    // Another of the teacher's classes.
    void choisisClasse(int classe);
    QComboBox *classes() const { return m_classes; }
    PeriodeClasse periode() const;
    // Asks the server for the class again.
    void recharge();
    bool occupe() const;
    const VueClasse &vue() const { return m_vue; }

    // The pupils selected in the table, by id.
    QList<int64_t> elevesChoisis() const;
    void choisisEleves(const QList<int64_t> &eleves);
    // A pupil's page: their rows copied from the server, on the family's notebook page.
    void ouvreEleve(int64_t eleve);
    TCarnet *pageEleve() const { return m_page; }

    // Each action as its button does it, with the answers given (for tests and the buttons).
    void ajouteEleve(const QString &prenom, int image);
    void renommeEleve(int64_t eleve, const QString &prenom);
    void changeImage(int64_t eleve, int image);
    void deplaceEleve(int64_t eleve, int classe);
    // After the teacher's confirmation.
    void retireEleve(int64_t eleve);
    void importe(const QString &chemin = {});
    void exporte(const QString &chemin = {});
    void imprime(const QString &chemin = {});
    void donneesEleve(int64_t eleve, const QString &chemin = {});
    void finAnnee();
    // The words drawn for the whole class (eleve 0) or one pupil; the class's own words.
    void gereListe(int64_t eleve);
    void gereMotsPropres();

    // The teacher's answers: message boxes unless replaced (tests answer here).
    std::function<bool(const QString &question)> confirme;
    std::function<void(const QString &titre, const QString &texte)> informe;

    QTableView *table() const { return m_table; }
    QListWidget *mots() const { return m_mots; }
    QListWidget *lettres() const { return m_lettres; }
    QLabel *pasJoue() const { return m_pasJoue; }
    QLabel *conseil() const { return m_conseil; }
    QLabel *message() const { return m_message; }
    QCheckBox *uneLigneParTouche() const { return m_parTouche; }

signals:
    // The pupils or their words changed: the game must read its class again.
    void classeChangee();
    void ferme();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLayout *construitHaut();
    QWidget *construitPage();
    QLayout *construitBoutonsEleves();
    QLayout *construitBoutonsClasse();
    void montre(const VueClasse &vue);
    void montreListes(const VueClasse &vue);
    void choisisConcernes(QListWidgetItem *item);
    void occupeChange(bool occupe);
    // A change made on the server: said, and the class read again when it went through.
    void change(std::function<ReponseClasse()> travail, const QString &fait);
    void dis(const QString &texte, bool erreur = false);
    void montrePage(int64_t eleve, const QString &dossier);
    int64_t eleveCourant() const;
    QString prenom(int64_t eleve) const;
    // The buttons: each asks the teacher, then acts.
    void demandeAjout();
    void demandeRenommage();
    void demandeImage();
    void demandeDeplacement();
    void demandeRetrait();
    void demandeDonnees();

    SourceClasse &m_source;
    AppelsServeur *m_appels = nullptr;
    VueClasse m_vue;
    ModeleClasse *m_modele = nullptr;
    QSortFilterProxyModel *m_tri = nullptr;
    QPointer<TCarnet> m_page;

    QLabel *m_nomClasse = nullptr;
    QComboBox *m_classes = nullptr;
    QComboBox *m_periode = nullptr;
    QProgressBar *m_occupe = nullptr;
    QLabel *m_message = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_pasJoue = nullptr;
    QListWidget *m_mots = nullptr;
    QListWidget *m_lettres = nullptr;
    QLabel *m_conseil = nullptr;
    QCheckBox *m_parTouche = nullptr;
    QList<QWidget *> m_actions;
};
