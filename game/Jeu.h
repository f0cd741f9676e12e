#pragma once

#include "game/ListeImages.h"
#include "game/Tstade.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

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

// The play area's drawing surface: the 331 x 255 picture and the pen, brush and font that
// the game's drawing keeps from one operation to the next.
struct Canevas {
    static constexpr int kLargeur = 331;
    static constexpr int kHauteur = 255;

    QImage image;
    QColor stylo;
    QColor pinceau;
    // The text font: its face and the height of its character cell, internal leading
    // included. The result line draws its numbers with the game's own digits, so the font
    // itself is only worked out when some text needs it.
    QString facePolice;
    int hauteurPolice = 0;
    QColor couleurPolice;

    // The largest font of that face whose cell fits the height.
    QFont police() const;
};

// The game operations. They work on the game state and the play area they are given, and
// ask for a repaint through the callback once they have drawn.
class Jeu {
public:
    // Command codes of MiseAJourNom; any other byte is a typed character.
    static constexpr uint8_t kReponse = 27;
    static constexpr uint8_t kRedessine = 35;
    static constexpr uint8_t kCache = 64;
    static constexpr uint8_t kEntree = 13;

    // Where the picture of the current word is drawn, and the letter row under it.
    static constexpr int kImageX = 134;
    static constexpr int kImageY = 50;
    static constexpr int kLigneY = 150;
    // The catalogue entries only capitals can spell.
    static constexpr int kMinitel = 351;
    static constexpr int kTourEiffel = 565;
    static constexpr int kTiragesMax = 30000;

    Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint,
        const Graphismes &graphismes = Graphismes::embarques(),
        const QList<QByteArray> &catalogue = catalogueParDefaut());

    // The generator is re-seeded from this source at each new word: the clock by default,
    // a fixed sequence in tests.
    void setSourceGraine(std::function<uint32_t()> source) { m_graine = std::move(source); }
    // The draws of the last NouveauMot.
    int derniersTirages() const { return m_tirages; }

    void MiseAJourImage();
    void NouveauMot();
    void AfficheResult();
    void Efface();
    void MiseAJourNom(char touche);
    void Play(char &touche);
    void Jeu_Suivant();
    void Reponse();

    // The glyph index a character of a name is drawn with, and the code a key must equal to
    // show it besides its own, in a lettering style.
    static int codeInterne(uint8_t c, int style);
    // The x of the cell of position i (from 1) of a name of l characters.
    static constexpr int xPosition(int i, int l) { return 12 * i - 6 * l + 154; }

private:
    static const QList<QByteArray> &catalogueParDefaut();
    void dessineNombre(int valeur, int centre);
    // Blanks the 26 cells of the letter row.
    void effaceLigne();

    EtatJeu &m_etat;
    Canevas &m_canevas;
    std::function<void()> m_demandeRepaint;
    const Graphismes &m_graphismes;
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
