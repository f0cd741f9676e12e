#pragma once

// A watcher that answers the error boxes a test provokes.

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
