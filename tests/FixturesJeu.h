#pragma once

// Shared fixture of the engine suites: a game on stand-in art, on a play area as start-up
// leaves it, and the assessments they expect.

#include "game/Cp1252.h"
#include "game/Jeu.h"

#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

inline const QColor kAqua(0, 255, 255);

// Stand-in cells that tell their set and index by colour, so that a test reads back which
// glyph or icon was drawn where without depending on the pixel art.
inline QColor couleurGlyphe(int style, int index)
{
    return QColor(style * 60, 4 + index * 5, 250 - index);
}
inline QColor couleurIcone(int index)
{
    return QColor(250, index * 40, 7);
}

inline ListeImages bande(QSize cellule, int n, const std::function<QColor(int)> &couleur)
{
    QImage b(cellule.width(), cellule.height() * n, QImage::Format_RGB32);
    QPainter p(&b);
    for (int i = 0; i < n; ++i)
        p.fillRect(0, i * cellule.height(), cellule.width(), cellule.height(), couleur(i));
    p.end();
    return ListeImages(b, cellule);
}

inline Graphismes graphismesTemoins()
{
    Graphismes g;
    g.Alphabet = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(1, i); });
    g.AlphaMin = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(2, i); });
    g.AlphaMaj = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(3, i); });
    g.Touches = bande(Graphismes::kIcone, 6, couleurIcone);
    g.Chiffres = Graphismes::embarques().Chiffres;
    return g;
}

inline QByteArray cp(const char *utf8)
{
    return versCp1252(QString::fromUtf8(utf8));
}

// The flags of the current name as '1' shown and '0' hidden.
inline QString drapeaux(const EtatJeu &e)
{
    QString s;
    for (int i = 1; i <= e.Nom.size(); ++i)
        s += e.Trouvees[i] ? '1' : '0';
    return s;
}

// An assessment that is not perfect: its four numbers in their slots.
inline Bilan imparfait(int aides, int oublis, int erreurs, int trouvees)
{
    Bilan b;
    b.nombres = {aides, oublis, erreurs, trouvees};
    b.cases = {Icone::Aides, Icone::Oublis, Icone::Erreurs, Icone::Trouvees};
    return b;
}

// A perfect "bol": its rosettes slot by slot, or an icon alone in the middle.
inline Bilan parfait(int rosettes, Icone milieu = Icone::Aucune)
{
    Bilan b;
    b.parfait = true;
    b.nombres = {0, 0, 0, 3};
    for (int i = 0; i < rosettes; ++i)
        b.cases[i] = Icone::Rosette;
    b.milieu = milieu;
    return b;
}

struct Partie {
    Canevas canevas;
    Graphismes graphismes = graphismesTemoins();
    // The rectangles the game asked to repaint, in order.
    std::vector<QRect> repaints;
    Jeu jeu{canevas, [this](const QRect &zone) { repaints.push_back(zone); }, graphismes};
    const EtatJeu &etat = jeu.etat();

    Partie()
    {
        canevas.image = QImage(331, 255, QImage::Format_RGB32);
        canevas.image.fill(kAqua);
        canevas.pinceau = kAqua;
        uint32_t graine = 1;
        jeu.setSourceGraine([graine]() mutable { return graine++; });
    }

    // A scenario's state: the game takes the state as changed, nothing drawn.
    template <typename F> void modifie(F &&change)
    {
        EtatJeu e = jeu.etat();
        change(e);
        jeu.prendsEtat(e);
    }

    // Lays out a name as a new word does, with the exercise's starting command.
    ResultatNom nouveauNom(const QByteArray &nom, int exercice, int style = 1,
                           bool traits = true)
    {
        modifie([&](EtatJeu &e) {
            e.Nom = nom;
            e.TypeExercice = uint8_t(exercice);
            e.Caracteres = uint8_t(style);
            e.Traits = traits;
        });
        return jeu.MiseAJourNom(char(jeu.regles().commandeDeDepart()));
    }

    // Types the keys one by one; the outcome of the last.
    ResultatNom tape(const QByteArray &touches)
    {
        ResultatNom r;
        for (char t : touches)
            r = jeu.MiseAJourNom(t);
        return r;
    }

    // Plays the keys one by one as the window does; the turn of each.
    std::vector<Tour> joue(const QByteArray &touches)
    {
        std::vector<Tour> tours;
        for (char t : touches)
            tours.push_back(jeu.Play(t));
        return tours;
    }
};
