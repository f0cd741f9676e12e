#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

// One game per folder: the first start holds a local socket named from the folder's canonical
// path; a second start finds it taken, asks the first to come to the front and ends. The name
// lives in the kernel's abstract namespace, so it goes with the process: a game that was
// killed leaves nothing behind that the next start would have to obey.
class InstanceUnique {
public:
    explicit InstanceUnique(const QString &dossier);
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique &) = delete;
    InstanceUnique &operator=(const InstanceUnique &) = delete;

    // This start holds the folder. False also when the socket could not be made at all for
    // another reason (the game then plays, unguarded, rather than not at all).
    bool premiere() const { return m_ecoute >= 0 || !m_prise; }
    // Another game holds the folder.
    bool prise() const { return m_prise; }
    // What a later start asks of the first: to come to the front, or to open the notebook.
    enum class Demande : char { Devant = 'D', Carnet = 'C' };
    // Asks the game that holds the folder; false when none answered.
    bool appelleLaPremiere(Demande demande = Demande::Devant);
    // From now on, each call of another start runs devant with what it asks (on the thread of
    // the event loop).
    void ecoute(QObject *contexte, std::function<void(Demande)> devant);

    // The socket's name for a folder.
    static QByteArray nom(const QString &dossier);

private:
    QByteArray m_nom;
    int m_ecoute = -1;
    bool m_prise = false;
    std::unique_ptr<QSocketNotifier> m_notifieur;
};
