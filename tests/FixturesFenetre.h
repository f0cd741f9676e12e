#pragma once

// A watcher that answers the error boxes a test provokes, a test's hand on the parameters
// dialog, and a word laid out in the main window.

#include "app/General.h"
#include "settings/Outils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// While it lives, every modal box that opens is closed at once and its text kept.
class RepondeurBoites {
public:
    RepondeurBoites()
    {
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] {
            if (auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                textes << boite->text();
                titres << boite->windowTitle();
                icones << boite->icon();
                boite->accept();
            }
        });
        m_minuterie.start(10);
    }

    QStringList textes;
    QStringList titres;
    QList<QMessageBox::Icon> icones;

private:
    QTimer m_minuterie;
};

// Clicks the button of that object name in the next modal box that opens, and gives the box's
// text; a box never shown leaves the text empty, so that a failing test never hangs.
inline std::shared_ptr<QString> repondsALaBoite(const QString &bouton)
{
    auto texte = std::make_shared<QString>();
    auto *minuterie = new QTimer;
    auto essais = std::make_shared<int>(0);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, bouton, texte, essais] {
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!boite && ++*essais < 500)
            return;
        minuterie->stop();
        minuterie->deleteLater();
        if (!boite)
            return;
        *texte = boite->text() + u'\n' + boite->informativeText();
        if (auto *b = boite->findChild<QAbstractButton *>(bouton))
            b->click();
        else
            boite->reject();
    });
    minuterie->start(10);
    return texte;
}

// Runs the action on the parameters dialog as soon as it is shown; a dialog the action leaves
// open is cancelled, so that a failing test never hangs.
inline void pendantParametres(std::function<void(TOKBottomDlgParam &)> action)
{
    auto *minuterie = new QTimer;
    auto essais = std::make_shared<int>(0);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action, essais] {
        auto *d = qobject_cast<TOKBottomDlgParam *>(QApplication::activeModalWidget());
        if (!d && ++*essais < 500)
            return;
        minuterie->stop();
        minuterie->deleteLater();
        if (!d)
            return;
        action(*d);
        if (d->isVisible()) {
            qWarning("the dialog was left open");
            d->AnnuleParam();
        }
    });
    minuterie->start(5);
}

// The settings of the moment changed as a scenario needs, as the parameters dialog gives them.
template <typename F> void changeParametres(TCadreGeneral &w, F &&change)
{
    ReglagesEnfant r = w.jeu().reglages();
    change(r);
    w.changeReglages(r);
}

// The window takes up its own game changed as a scenario needs, its word laid out anew.
template <typename F> void reprendsAvec(TCadreGeneral &w, F &&change)
{
    const EtatJeu actuel = w.etat();
    w.reprendsPartie([&](EtatJeu &e) {
        e = actuel;
        change(e);
        return true;
    });
}

// Lays out catalogue entry numMot as a new word of exercise 5, every letter hidden.
inline void metEnJeuEnExerciceCinq(TCadreGeneral &w, int numMot)
{
    w.reprendsPartie([numMot](EtatJeu &e) {
        e.TypeExercice = 5;
        e.NumMot = numMot;
        return true;
    });
}
