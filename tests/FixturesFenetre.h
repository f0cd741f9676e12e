#pragma once

// A watcher that answers the error boxes a test provokes, and a word laid out in the main
// window.

#include "app/General.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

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

// Lays out catalogue entry numMot as a new word of exercise 5, every letter hidden.
inline void metEnJeuEnExerciceCinq(TCadreGeneral &w, int numMot)
{
    w.etat().TypeExercice = 5;
    w.etat().NumMot = numMot;
    w.jeu().MiseAJourImage();
    w.jeu().MiseAJourNom(char(Regles::kCache));
}
