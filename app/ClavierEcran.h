#pragma once

#include "game/ListeImages.h"
#include "game/Tour.h"
#include "game/Tstade.h"
#include "settings/ReglageLettres.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>

class TGlimaud;

// "Lettres à l'écran": a panel of letter keys under the game, each drawn with the current
// lettering's own glyph on a key in the style of the game's buttons. A key reports the bytes
// its letter types on a keyboard; the panel repeats the answer and next buttons at its ends,
// so that a small hand playing on it never crosses the row that holds Quit. It is placed and
// shown at its window's zoom, and draws nothing between its keys: the window's blue shows.
//
// Every letter: rows of nine 36 x 36 keys (9.5 mm on a 96 dpi screen, 34 px being 9 mm), a to
// z on three rows, then the answer button, the accented letters of the word and the next
// button. A few letters: one row of 42 x 64 keys with the glyph twice as large, between the
// two buttons.
class ClavierEcran : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMarge = 4;
    static constexpr int kGauche = 3;
    static constexpr int kColonnes = 9;
    static constexpr QSize kTouche{36, 36};
    static constexpr QSize kGrandeTouche{42, 64};
    static constexpr int kGrandesMax = 6;

    // The panel's height in the game's pixels: 0 for none.
    static int hauteur(LettresEcran forme);
    // The width of a letter key of that form, at zoom 1; 0 for none.
    static int largeurTouche(LettresEcran forme);
    // The picture of a key of that size holding the glyph, each of its pixels echelle x
    // echelle, raised or pressed; and where the glyph stands in it.
    static QImage imageTouche(QSize taille, const QImage &glyphe, int echelle, bool enfonce);
    static QRect endroitGlyphe(QSize taille, int echelle, bool enfonce);

    // The state belongs to the window and must outlive the panel.
    ClavierEcran(const EtatJeu &etat, LettresEcran forme, QWidget *parent,
                 Graphismes graphismes = Graphismes::embarques());

    LettresEcran forme() const { return m_forme; }
    void setForme(LettresEcran forme);
    // Each word's order of the few keys comes from this source: random by default, a fixed
    // sequence in tests.
    void setSourceGraine(std::function<uint32_t()> source) { m_sourceGraine = std::move(source); }

    // A new word: a new order of the few keys, and the keys for it.
    void nouveauMot();
    // The keys for the state as it is now: the letters still hidden, the lettering.
    void metAJour();
    // What a turn changes: a new word, or the letters found.
    void suitTour(const Tour &tour);

    // The keys shown, in their order, as the bytes they type.
    QByteArray touches() const;
    // The key shown for a byte, or none.
    TGlimaud *touche(uint8_t octet) const;
    TGlimaud *boutonReponse() const { return m_reponse; }
    TGlimaud *boutonSuite() const { return m_suite; }

signals:
    // A key tapped or clicked: the bytes its letter types.
    void tape(const QByteArray &octets);
    void reponse();
    void suite();

protected:
    // The keys as the state is when the window shows, whatever set it up before.
    void showEvent(QShowEvent *e) override;

private:
    struct Touche {
        TGlimaud *bouton = nullptr;
        uint8_t octet = 0;
        uint8_t lettrage = 0;
        QSize taille;
    };
    void dispose(const QByteArray &octets);
    void placeBoutons();

    const EtatJeu &m_etat;
    LettresEcran m_forme;
    Graphismes m_graphismes;
    std::function<uint32_t()> m_sourceGraine;
    uint32_t m_graine = 0;
    // Made once and given their letter again, never deleted while the game runs: a key's own
    // click may change every key.
    QList<Touche> m_touches;
    TGlimaud *m_reponse = nullptr;
    TGlimaud *m_suite = nullptr;
};
