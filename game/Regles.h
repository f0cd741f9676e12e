#pragma once

#include "game/ListeMots.h"
#include "game/Tour.h"
#include "game/Tstade.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <random>

// The rules of the game. Each step changes the game state only, and says what happened; none
// draws or knows a pixel.
class Regles {
public:
    // Command codes of MiseAJourNom; any other byte is a typed character.
    static constexpr uint8_t kReponse = 27;
    static constexpr uint8_t kRedessine = 35;
    static constexpr uint8_t kCache = 64;
    static constexpr uint8_t kEntree = 13;

    // The catalogue entries only capitals can spell.
    static constexpr int kMinitel = 351;
    static constexpr int kTourEiffel = 565;
    static constexpr int kTiragesMax = 30000;

    // The rules work on the one game state, which must outlive them; the catalogue is theirs
    // (a copy shares the same data).
    explicit Regles(EtatJeu &etat, QList<QByteArray> catalogue = catalogueParDefaut());

    static const QList<QByteArray> &catalogueParDefaut();

    // The generator is re-seeded from this source at each new word: the clock by default,
    // a fixed sequence in tests.
    void setSourceGraine(std::function<uint32_t()> source) { m_graine = std::move(source); }
    // The draws of the last new word.
    int derniersTirages() const { return m_tirages; }

    // The words adults added, playable from now on, and the words a child is drawn from (from
    // the next word; empty: the whole catalogue, as the game always drew).
    void setMotsAjoutes(QList<MotAjouteJeu> mots);
    const QList<MotAjouteJeu> &motsAjoutes() const { return m_ajoutes; }
    void setListe(QList<int> liste);
    const QList<int> &liste() const { return m_liste; }
    // A catalogue entry or an added word.
    bool motExiste(int32_t index) const;
    // The added word of that index, or null.
    const MotAjouteJeu *motAjoute(int32_t index) const;
    // The list's words that the options in force let a new word be (every rule of the draw
    // but the one against the last word). With fewer than two the draw ignores the list and
    // takes the whole catalogue, rather than stop or repeat a word.
    QList<int> jouables() const;
    // Whether the options in force let that word be drawn (every rule of the draw but the one
    // against the last word).
    bool motJouable(int32_t index) const;

    // The name and picture code of word NumMot; a word that went away (an added word removed)
    // is replaced by the first start's word.
    void prendsEntree();
    // A key or a command applied to the current name.
    ResultatNom appliqueTouche(uint8_t cle);
    // Draws a new word fitting the options and starts its turn; its name is not laid out yet.
    MotTire tireMot();
    // The command that lays out a new name for its exercise.
    uint8_t commandeDeDepart() const;
    // Assesses the current word and starts the counters again.
    Bilan evalue();
    Suite suite() const;

private:
    EtatJeu &m_etat;
    QList<QByteArray> m_catalogue;
    struct Candidat {
        QByteArray nom;
        bool accentue = false;
    };
    bool convient(int index, const Candidat &candidat, bool sansAccents) const;
    // The exercise or the options leave accented catalogue words out.
    bool sansAccents() const;
    // A character of the current name shown whatever is typed: a separator, and in the first
    // steps an own word's accented letter.
    bool montreeDesLeDebut(uint8_t c) const;
    const Candidat *candidat(int index) const;

    const QList<Candidat> &candidats() const;
    mutable QList<Candidat> m_candidats;
    QList<MotAjouteJeu> m_ajoutes;
    QList<Candidat> m_candidatsAjoutes;  // in the order of m_ajoutes
    QList<int> m_liste;
    std::function<uint32_t()> m_graine;
    std::mt19937 m_generateur;
    int m_tirages = 0;
};
