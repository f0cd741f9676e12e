#pragma once

#include "game/Tstade.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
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
    QFont police;
    QColor couleurPolice;
};

// The game operations. They work on the game state and the play area they are given, and
// ask for a repaint through the callback once they have drawn.
class Jeu {
public:
    // Command codes of MiseAJourNom; any other byte is a typed character.
    static constexpr char kReponse = 27;
    static constexpr char kRedessine = 35;
    static constexpr char kCache = 64;

    Jeu(EtatJeu &etat, Canevas &canevas, std::function<void()> demandeRepaint);

    void MiseAJourImage();
    void NouveauMot();
    void AfficheResult();
    void Efface();
    void MiseAJourNom(char touche);
    void Play(char &touche);
    void Jeu_Suivant();
    void Reponse();

private:
    EtatJeu &m_etat;
    Canevas &m_canevas;
    std::function<void()> m_demandeRepaint;
};
