#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>

// The server's calls of a window, off its thread: one at a time, in the order made, each
// answer handed back on the window's thread. The window shows that it waits while one runs.
class AppelsServeur : public QObject {
    Q_OBJECT

public:
    explicit AppelsServeur(QObject *parent = nullptr);
    // Waits for the call running, if any: its answer is dropped.
    ~AppelsServeur() override;

    bool occupe() const { return m_enCours > 0; }

    template <class R>
    void lance(std::function<R()> travail, std::function<void(const R &)> fin)
    {
        auto *veille = new QFutureWatcher<R>(this);
        connect(veille, &QFutureWatcherBase::finished, this, [this, veille, fin] {
            veille->deleteLater();
            const R reponse = veille->result();
            if (--m_enCours == 0)
                emit occupeChange(false);
            fin(reponse);
        });
        if (m_enCours++ == 0)
            emit occupeChange(true);
        veille->setFuture(QtConcurrent::run(&m_fil, std::move(travail)));
    }

    // The same, waited for: the window repaints meanwhile and takes no input. For the
    // family's dialogs, which ask their source and wait.
    template <class R>
    R attends(std::function<R()> travail)
    {
        std::optional<R> reponse;
        QEventLoop boucle;
        lance<R>(std::move(travail), [&reponse, &boucle](const R &r) {
            reponse = r;
            boucle.quit();
        });
        if (!reponse)
            boucle.exec(QEventLoop::ExcludeUserInputEvents);
        return *reponse;
    }

signals:
    void occupeChange(bool occupe);

private:
    QThreadPool m_fil;
    int m_enCours = 0;
};
