#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

// One game per folder: the first start takes a lock named from the folder's canonical path
// and listens on a local socket beside it; a later start finds the lock taken, asks the first
// to come to the front and ends. Both live in a folder only this account may write (the
// session's runtime folder, or one of its own in the temporary folder), and each side checks
// that the other runs as this account: another account can neither take a family's folder
// nor be obeyed. The lock goes with the process: a game that was killed leaves nothing that
// the next start would have to obey.
class InstanceUnique {
public:
    explicit InstanceUnique(const QString &dossier);
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique &) = delete;
    InstanceUnique &operator=(const InstanceUnique &) = delete;

    // This start holds the folder. True also when there is no private place for the lock
    // (the game then plays, unguarded, rather than not at all).
    bool premiere() const { return !m_prise; }
    // Another start of this account holds the folder.
    bool prise() const { return m_prise; }
    // What a later start asks of the first: to come to the front, or to open the notebook.
    enum class Demande : char { Devant = 'D', Carnet = 'C' };
    // What the first answers: it did what was asked; it is the notebook alone, which came to
    // the front but plays no game; or nothing in time (a start that blocks nobody).
    enum class Reponse : char { Faite = 'F', CarnetSeul = 'N', Aucune = 0 };
    // Asks the start that holds the folder, within a few seconds whatever it does.
    Reponse appelleLaPremiere(Demande demande = Demande::Devant);
    // From now on, each call of another start of this account runs repond with what it asks
    // (on the thread of the event loop), and the caller is told what it returns. Calls made
    // before are answered then.
    void ecoute(QObject *contexte, std::function<Reponse(Demande)> repond);

    // The socket's path for a folder, in the private folder; empty when there is none.
    static QString chemin(const QString &dossier);

private:
    void reponds(const std::function<Reponse(Demande)> &repond);

    QString m_chemin;
    int m_verrou = -1;
    int m_ecoute = -1;
    bool m_prise = false;
    std::unique_ptr<QSocketNotifier> m_notifieur;
};
