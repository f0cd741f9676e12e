#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs an action once, when the event loop is back after the window's first paint.
class ApresPremierePeinture : public QObject {
public:
    ApresPremierePeinture(QWidget *fenetre, std::function<void()> action)
        : m_fenetre(fenetre), m_action(std::move(action))
    {
        // Watched at the application: the window itself gets no paint where its controls
        // cover it all.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && objet->isWidgetType()
            && static_cast<QWidget *>(objet)->window() == m_fenetre) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, m_action);
        }
        return false;
    }

private:
    QWidget *m_fenetre;
    std::function<void()> m_action;
};
