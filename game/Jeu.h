#pragma once

#include "game/ListeImages.h"
#include "game/PlanJeu.h"
#include "game/Tstade.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>

// An error that ends the operation that raised it; the window shows its text in the standard
// error box and the game goes on with the next event.
class ErreurJeu : public std::runtime_error {
public:
    explicit ErreurJeu(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What a key or a command did to the letters of the current word.
struct ResultatNom {
    // The positions (from 1) hidden before and shown after.
    std::bitset<EtatJeu::kTailleNomMax + 1> nouvelles;
    bool lettreMontree = false;  // the key itself showed a letter
    bool aide = false;           // the answer command gave a letter away
    bool erreur = false;         // the key counted as an error
    bool complet = false;        // no position of the name is hidden now

    // Its last hidden letter was just shown, by a key or by the answer command.
    bool devenuComplet() const { return complet && (lettreMontree || aide); }
    bool operator==(const ResultatNom &) const = default;
};

// The word a new word's draw settled on.
struct MotTire {
    int32_t numMot = 0;
    QByteArray nom;
    int tirages = 0;  // the draws it took; kTiragesMax when nothing fitted

    bool operator==(const MotTire &) const = default;
};

// What the result line shows, by meaning; the drawing knows where each one goes.
enum class Icone : uint8_t { Aucune, Aides, Oublis, Erreurs, Trouvees, Rosette, Trophee };

// A word's assessment.
struct Bilan {
    bool parfait = false;
    // Hints, missed, errors, found: the line shows them only for a word that is not perfect.
    std::array<int, 4> nombres{};
    // The icon of each of the four slots, and of the spot in the middle.
    std::array<Icone, 4> cases{};
    Icone milieu = Icone::Aucune;

    bool operator==(const Bilan &) const = default;
};

// What Jeu_Suivant does, by exercise and turn.
enum class Suite : uint8_t { NouveauMot, Bilan, EffaceEtNouveauMot };

// Something the window may react to, told as it happens: a new word is laid out (also when its
// picture could not be read), or the current word has just been completed.
struct Evenement {
    enum class Type : uint8_t { NouveauMot, MotComplet };
    Type type;
    int32_t numMot = 0;
    QByteArray nom;

    bool operator==(const Evenement &) const = default;
};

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

    explicit Regles(EtatJeu &etat, const QList<QByteArray> &catalogue = catalogueParDefaut());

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

    // The glyph index a character of a name is drawn with, and the code a key must equal to
    // show it besides its own, in a lettering style.
    static int codeInterne(uint8_t c, int style);

protected:
    static const QList<QByteArray> &catalogueParDefaut();

    EtatJeu &m_etat;

private:

    const QList<QByteArray> &m_catalogue;
    struct Candidat {
        QByteArray nom;
        bool accentue = false;
    };
    QList<Candidat> m_candidats;
    std::function<uint32_t()> m_graine;
    std::mt19937 m_generateur;
    int m_tirages = 0;
};

// The game operations: each applies its rule step, paints the outcome on the play area it is
// given, and asks for a repaint through the callback.
class Jeu : public Regles {
public:
    Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint,
        const Graphismes &graphismes = Graphismes::embarques(),
        const QList<QByteArray> &catalogue = catalogueParDefaut());

    void setObservateur(std::function<void(const Evenement &)> observateur)
    {
        m_observateur = std::move(observateur);
    }

    void MiseAJourImage();
    MotTire NouveauMot();
    Bilan AfficheResult();
    void Efface();
    ResultatNom MiseAJourNom(char touche);
    void Play(char &touche);
    void Jeu_Suivant();
    void Reponse();

private:
    void poseNouveauMot();
    void signale(Evenement::Type type);

    PlanJeu m_plan;
    std::function<void()> m_demandeRepaint;
    std::function<void(const Evenement &)> m_observateur;
};
