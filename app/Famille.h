#pragma once

#include "app/EnregistreurTours.h"
#include "journal/Enregistrements.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>

class ChoixEnfant;
class GardeFamille;
class BoutonEnfant;
class Journal;
class TCadreGeneral;

// The children of the folder in the game: whose saved game is in play, whose turns the journal
// records, and the chooser. With one child (or none registered) the game is exactly the
// single game it always was, on "vslecrit.dat"; with two or more, "Qui joue ?" opens first
// and the child's picture, at the play area's corner, brings it back.
class Famille : public QObject {
    Q_OBJECT

public:
    // The window must have been made with this keeper, which the family tells whose game it
    // keeps.
    Famille(TCadreGeneral &cadre, Journal &journal, GardeFamille &garde,
            QObject *parent = nullptr);
    ~Famille() override;

    // A saved game left on an added word takes it up again, before the window shows: the
    // added words are read at once from the journal, which otherwise opens after the first
    // paint. Nothing more is read for a game on a catalogue word.
    static void reprendsMotAjoute(TCadreGeneral &cadre);

    // Opens the journal (after the window's first paint); joue() follows.
    void demarre();
    // Says a first name; silent when not given.
    std::function<void(const QString &)> direPrenom;

    journal::IdEnfant enfant() const { return m_enfant.id; }
    const QList<journal::Enfant> &enfants() const { return m_enfants; }
    EnregistreurTours &enregistreur() { return m_enregistreur; }
    ChoixEnfant *choix() const { return m_choix; }
    BoutonEnfant *bouton() const { return m_bouton; }

    // Shows the chooser over the game.
    void montreChoix();
    // The child's game in play, where they left it; the one who played before keeps theirs.
    void choisis(journal::IdEnfant id);
    // The children were changed by an adult (the notebook): the list is read again. The child
    // in play goes on, with their new name or picture; when they were removed, their game is
    // dropped (the notebook gave the file to another) and the chooser shows, or the one child
    // left plays.
    void recharge();

    // A catalogue entry's picture from images/<CODE>.bmp, 64 x 64; null when unreadable.
    static QImage imageDe(int index);

    // What the voice says for a name of the game in place of the name itself: an added
    // word's pronunciation; empty for every other word.
    QString prononciation(const QByteArray &nom) const { return m_prononciations.value(nom); }

signals:
    // A child's game is in play: at the start (once chosen, when the chooser shows) and after
    // each change of child. The word may be said.
    void joue();

private:
    void journalPret();
    int enfantsPourChoisir() const;
    bool libreIci(journal::IdEnfant id);
    void sauveCourant();
    void prends(const journal::Enfant &enfant);
    // The added words from the journal, into the game and the voice.
    void chargeMots();
    // While the chooser is up it takes every input: the letters on the screen under it play
    // nothing.
    void couvreLeJeu(bool couvert);

    TCadreGeneral &m_cadre;
    Journal &m_journal;
    GardeFamille &m_garde;
    EnregistreurTours m_enregistreur;
    QList<journal::Enfant> m_enfants;
    journal::Enfant m_enfant;
    ChoixEnfant *m_choix = nullptr;
    BoutonEnfant *m_bouton = nullptr;
    QHash<QByteArray, QString> m_prononciations;
    bool m_pret = false;
    // Whom the chooser shows first at the start: the child who played last.
    journal::IdEnfant m_selectionDeDepart = 0;
};
