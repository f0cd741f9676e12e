#pragma once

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

    // The name and picture code of entry NumMot of the catalogue.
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
    QList<Candidat> m_candidats;
    std::function<uint32_t()> m_graine;
    std::mt19937 m_generateur;
    int m_tirages = 0;
};
