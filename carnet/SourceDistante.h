/*
 * Stands between dialogs written for a SourceCarnet and a server's source, so that they need not
 * know that a call waits for the network. Calls about words, lists, children and saved games are
 * wrapped in a lambda and handed to AppelsServeur, whose attends gives back the answer. Figures,
 * export and changes to children are not offered here and answer empty or false without reaching
 * the server.
 */
#pragma once

#include "carnet/AppelsServeur.h"
#include "carnet/SourceCarnet.h"

// A source on the school's server for the family's dialogs of words and lists: each call that
// reaches the server runs off the window's thread and is waited for with the window painting;
// the pictures and the set's words answer at once.
class SourceDistante : public SourceCarnet {
public:
    // Both are kept by reference and owned elsewhere: they must outlive this source.
    SourceDistante(SourceCarnet &serveur, AppelsServeur &appels) : m_serveur(serveur), m_appels(appels) {}

    QList<EnfantCarnet> enfants() override
    {
        return m_appels.attends<QList<EnfantCarnet>>([this] { return m_serveur.enfants(); });
    }
    FicheCarnet fiche(int64_t, QDate, QDate) override { return {}; }
    QDate premierJour(int64_t) override { return {}; }
    QStringList enteteExport() override { return {}; }
    // Answers false without calling ligne, so a caller does not take the missing rows for a
    // complete export.
    bool parcoursExport(int64_t, const std::function<bool(const QStringList &)> &) override
    {
        return false;
    }
    // Called directly, on the caller's own thread, without passing through attends.
    QList<MotCarnet> mots() override { return m_serveur.mots(); }
    QImage image(int numMot) override { return m_serveur.image(numMot); }
    // The base class's overload with an age ends here too, and so is refused as well.
    bool ajouteEnfant(const QString &, int) override { return false; }
    bool renommeEnfant(int64_t, const QString &) override { return false; }
    bool changeImage(int64_t, int) override { return false; }
    bool retireEnfant(int64_t) override { return false; }
    QList<MotPropreCarnet> motsPropres() override
    {
        return m_appels.attends<QList<MotPropreCarnet>>([this] { return m_serveur.motsPropres(); });
    }
    std::optional<int> ajouteMotPropre(const MotPropreCarnet &mot) override
    {
        // The word is captured by value: the task works on its own copy, not on the caller's
        // reference.
        return m_appels.attends<std::optional<int>>([this, mot] { return m_serveur.ajouteMotPropre(mot); });
    }
    bool modifieMotPropre(const MotPropreCarnet &mot) override
    {
        return m_appels.attends<bool>([this, mot] { return m_serveur.modifieMotPropre(mot); });
    }
    bool retireMotPropre(int numMot) override
    {
        return m_appels.attends<bool>([this, numMot] { return m_serveur.retireMotPropre(numMot); });
    }
    ChoixMots liste(int64_t enfant) override
    {
        return m_appels.attends<ChoixMots>([this, enfant] { return m_serveur.liste(enfant); });
    }
    bool changeListe(int64_t enfant, const ChoixMots &choix) override
    {
        return m_appels.attends<bool>([this, enfant, choix] { return m_serveur.changeListe(enfant, choix); });
    }
    std::optional<QByteArray> partie(int64_t enfant) override
    {
        return m_appels.attends<std::optional<QByteArray>>([this, enfant] { return m_serveur.partie(enfant); });
    }
    QString souci() override
    {
        // Goes to the server's source like the others, so asking what went wrong also waits for
        // its turn.
        return m_appels.attends<QString>([this] { return m_serveur.souci(); });
    }

private:
    SourceCarnet &m_serveur;
    AppelsServeur &m_appels;
};
