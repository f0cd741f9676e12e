#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Jeu.h"
#include "Fixtures.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

#include <set>

namespace {

const QColor kAqua(0, 255, 255);

// Stand-in cells that tell their set and index by colour, so that a test reads back which
// glyph or icon was drawn where without depending on the pixel art.
QColor couleurGlyphe(int style, int index)
{
    return QColor(style * 60, 4 + index * 5, 250 - index);
}
QColor couleurIcone(int index)
{
    return QColor(250, index * 40, 7);
}

ListeImages bande(QSize cellule, int n, const std::function<QColor(int)> &couleur)
{
    QImage b(cellule.width(), cellule.height() * n, QImage::Format_RGB32);
    QPainter p(&b);
    for (int i = 0; i < n; ++i)
        p.fillRect(0, i * cellule.height(), cellule.width(), cellule.height(), couleur(i));
    p.end();
    return ListeImages(b, cellule);
}

Graphismes graphismesTemoins()
{
    Graphismes g;
    g.Alphabet = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(1, i); });
    g.AlphaMin = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(2, i); });
    g.AlphaMaj = bande(Graphismes::kGlyphe, 44, [](int i) { return couleurGlyphe(3, i); });
    g.Touches = bande(Graphismes::kIcone, 6, couleurIcone);
    g.Chiffres = Graphismes::embarques().Chiffres;
    return g;
}

QByteArray cp(const char *utf8)
{
    return versCp1252(QString::fromUtf8(utf8));
}

QString drapeaux(const EtatJeu &e)
{
    QString s;
    for (int i = 1; i <= e.Nom.size(); ++i)
        s += e.Trouvees[i] ? '1' : '0';
    return s;
}

// A game on stand-in art, on a play area as start-up leaves it.
struct Partie {
    EtatJeu etat;
    Canevas canevas;
    Graphismes graphismes = graphismesTemoins();
    int repaints = 0;
    Jeu jeu{etat, canevas, [this] { ++repaints; }, graphismes};

    Partie()
    {
        etat.Init();
        canevas.image = QImage(331, 255, QImage::Format_RGB32);
        canevas.image.fill(kAqua);
        canevas.pinceau = kAqua;
        uint32_t graine = 1;
        jeu.setSourceGraine([graine]() mutable { return graine++; });
    }

    // Lays out a name as a new word does, with the exercise's starting command.
    void nouveauNom(const QByteArray &nom, int exercice, int style = 1, bool traits = true)
    {
        etat.Nom = nom;
        etat.TypeExercice = uint8_t(exercice);
        etat.Caracteres = uint8_t(style);
        etat.Traits = traits;
        jeu.MiseAJourNom(char(exercice == 1 ? Jeu::kReponse : Jeu::kCache));
    }

    // The index of the glyph drawn at position i of the current name, or -1.
    int glyphe(int i) const
    {
        const int x = PlanJeu::xPosition(i, int(etat.Nom.size()));
        const QColor c = canevas.image.pixelColor(x + 6, 164);
        for (int k = 0; k < 44; ++k)
            if (c == couleurGlyphe(etat.Caracteres, k))
                return k;
        return -1;
    }
    QString glyphes() const
    {
        QStringList l;
        for (int i = 1; i <= etat.Nom.size(); ++i)
            l << QString::number(glyphe(i));
        return l.join(' ');
    }

    // The icons of the result row, left to right, as "index@x".
    QString rangeeIcones() const
    {
        QStringList l;
        const QImage &im = canevas.image;
        for (int x = 30; x < 300; ++x) {
            const QColor c = im.pixelColor(x, 220);
            for (int k = 0; k < 6; ++k) {
                if (c == couleurIcone(k) && im.pixelColor(x - 1, 220) != c
                    && im.pixelColor(x, 219) == c && im.pixelColor(x, 218) != c)
                    l << QStringLiteral("%1@%2").arg(k).arg(x);
            }
        }
        return l.join(' ');
    }

    // Reads the number drawn centred on x in the result line, by matching digit cells.
    QString nombre(int centre) const
    {
        const ListeImages &chiffres = graphismes.Chiffres;
        for (int n = 1; n <= 3; ++n) {
            const int x0 = centre - n * 6 / 2;
            QString lu;
            for (int k = 0; k < n; ++k) {
                const QImage vue = canevas.image.copy(x0 + 6 * k, 198, 6, 10);
                for (int d = 0; d < 10; ++d) {
                    QImage attendu(6, 10, QImage::Format_RGB32);
                    attendu.fill(kAqua);
                    QPainter p(&attendu);
                    chiffres.Draw(p, d, 0, 0);
                    p.end();
                    // Rows 198 and 199 are clipped away; compare the rows that show.
                    if (vue.copy(0, 2, 6, 8) == attendu.copy(0, 2, 6, 8))
                        lu += QChar('0' + d);
                }
            }
            // The cells beside the number must be empty for this width to be the right one.
            const QImage gauche = canevas.image.copy(x0 - 2, 200, 2, 8);
            const QImage droite = canevas.image.copy(x0 + 6 * n, 200, 1, 8);
            auto vide = [](const QImage &i) {
                for (int y = 0; y < i.height(); ++y)
                    for (int x = 0; x < i.width(); ++x)
                        if (i.pixelColor(x, y) != kAqua)
                            return false;
                return true;
            };
            if (lu.size() == n && vide(gauche) && vide(droite))
                return lu;
        }
        return QStringLiteral("?");
    }
};

} // namespace

class TestJeu : public QObject {
    Q_OBJECT

private slots:
    void keysShowLetters_data();
    void keysShowLetters();
    void separatorsShowFromTheStart_data();
    void separatorsShowFromTheStart();
    void letterRowPositions_data();
    void letterRowPositions();
    void eachCallRepaintsOnce();

    void pictureIsDrawnUnscaledAndTheRowBlanked();
    void pictureErrorsLeaveThePlayArea_data();
    void pictureErrorsLeaveThePlayArea();
    void pictureNameInAnotherCase();

    void selectionKeepsToTheOptions_data();
    void selectionKeepsToTheOptions();
    void twoOnlyWordsAlternate();
    void drawLimitWhenNothingFits();
    void newWordLaysOutTheName();

    void playLowersCapitalsAndIgnoresSpace();
    void capitalsCountAsSmallLetters_data();
    void capitalsCountAsSmallLetters();
    void newWordWithABrokenPictureIsInPlay_data();
    void newWordWithABrokenPictureIsInPlay();
    void nextActionByExercise_data();
    void nextActionByExercise();

    void assessmentNumbers_data();
    void assessmentNumbers();
    void perfectWordsInTheChallenge();
    void perfectWordInExercisesFiveAndSeven();
    void seriesCarriedOverEndsInTrophy();
};

// Each row lays out a name for its exercise, types its keys one by one, and checks the flags,
// the counters and the glyphs drawn.
void TestJeu::keysShowLetters_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("touches");
    QTest::addColumn<QString>("drapeaux");
    QTest::addColumn<int>("aides");
    QTest::addColumn<int>("erreurs");
    QTest::addColumn<QString>("glyphes");

    const QByteArray abeille("abeille");
    QTest::newRow("abeille ex3 eee") << abeille << 3 << 1 << QByteArray("eee") << "0010001" << 0
                                     << 0 << "26 26 4 26 26 26 4";
    QTest::newRow("abeille ex4 bab") << abeille << 4 << 1 << QByteArray("bab") << "1100000" << 0
                                     << 0 << "0 1 26 26 26 26 26";
    QTest::newRow("abeille ex5 bab") << abeille << 5 << 1 << QByteArray("bab") << "1100000" << 0
                                     << 1 << "0 1 26 26 26 26 26";
    QTest::newRow("abeille ex4 a later letter first")
        << abeille << 4 << 1 << QByteArray("ea") << "1000000" << 0 << 0 << "0 26 26 26 26 26 26";
    QTest::newRow("fenêtre ex3 style 1") << cp("fenêtre") << 3 << 1 << cp("eeê") << "0101001"
                                         << 0 << 0 << "26 4 26 33 26 26 4";
    QTest::newRow("fenêtre ex3 style 3") << cp("fenêtre") << 3 << 3 << cp("eee") << "0101001"
                                         << 0 << 0 << "26 4 26 4 26 26 4";
    QTest::newRow("fenêtre style 3 own key") << cp("fenêtre") << 3 << 3 << cp("ê") << "0001000"
                                             << 0 << 0 << "26 26 26 4 26 26 26";
    QTest::newRow("éléphant style 1") << cp("éléphant") << 3 << 1 << cp("eéé") << "10100000"
                                      << 0 << 0 << "32 26 32 26 26 26 26 26";
    QTest::newRow("plain letter not shown by an accented key")
        << abeille << 3 << 1 << cp("éà") << "0000000" << 0 << 0 << "26 26 26 26 26 26 26";
    QTest::newRow("ex2 one letter stays hidden") << QByteArray("b") << 2 << 1 << QByteArray()
                                                 << "0" << 0 << 0 << "26";
    QTest::newRow("ex2 first letter shown") << QByteArray("os") << 2 << 1 << QByteArray() << "10"
                                            << 0 << 0 << "14 26";
    QTest::newRow("ex2 any order") << QByteArray("bague") << 2 << 1 << QByteArray("eu") << "10011"
                                   << 0 << 0 << "1 26 26 20 4";
    QTest::newRow("answer twice") << abeille << 3 << 1 << QByteArray("\x1b\x1b") << "1100000"
                                  << 2 << 0 << "0 1 26 26 26 26 26";
    QTest::newRow("answer with nothing hidden") << QByteArray("bol") << 3 << 1
                                                << QByteArray("bol\x1b") << "111" << 0 << 0
                                                << "1 14 11";
    QTest::newRow("answer in ex1 never counts") << QByteArray("bol") << 1 << 1
                                                << QByteArray("\x1b") << "111" << 0 << 0
                                                << "1 14 11";
    QTest::newRow("@ in ex1 hides for one drawing") << QByteArray("bol") << 1 << 1
                                                    << QByteArray("@") << "000" << 0 << 0
                                                    << "26 26 26";
    QTest::newRow("@ in ex1 then a key shows all") << QByteArray("bol") << 1 << 1
                                                   << QByteArray("@x") << "111" << 0 << 0
                                                   << "1 14 11";
    QTest::newRow("@ in ex4 hides again") << QByteArray("arc en ciel") << 4 << 1
                                          << QByteArray("ar@") << "00010010000" << 0 << 0
                                          << "26 26 26 27 26 26 27 26 26 26 26";
    QTest::newRow("@ in ex5 counts nothing") << abeille << 5 << 1 << QByteArray("a@") << "0000000"
                                             << 0 << 0 << "26 26 26 26 26 26 26";
    QTest::newRow("# in ex5 counts nothing") << abeille << 5 << 1 << QByteArray("a#")
                                             << "1000000" << 0 << 0 << "0 26 26 26 26 26 26";
    QTest::newRow("# in ex1") << QByteArray("bol") << 1 << 1 << QByteArray("#") << "111" << 0 << 0
                              << "1 14 11";
    QTest::newRow("# in ex4") << QByteArray("bol") << 4 << 1 << QByteArray("b#") << "100" << 0
                              << 0 << "1 26 26";
    QTest::newRow("escape in ex5 is no error") << QByteArray("bol") << 5 << 1
                                               << QByteArray("\x1b") << "100" << 1 << 0
                                               << "1 26 26";
    QTest::newRow("keys after the word is complete")
        << QByteArray("bol") << 5 << 1 << QByteArray("bolbx") << "111" << 0 << 2 << "1 14 11";
    QTest::newRow("typed apostrophe is an error") << cp("jeu d'échecs") << 5 << 1
                                                  << QByteArray("'-") << "000101000000" << 0 << 2
                                                  << "26 26 26 27 26 28 26 26 26 26 26 26";
    QTest::newRow("wrong keys in ex3 are not counted")
        << abeille << 3 << 1 << QByteArray("xyz") << "0000000" << 0 << 0 << "26 26 26 26 26 26 26";
    // The second comparison: a key equal to an internal code shows the accented letter.
    QTest::newRow("internal 127 style 1") << cp("âne") << 3 << 1 << QByteArray("\x7f") << "100"
                                          << 0 << 0 << "30 26 26";
    QTest::newRow("internal 127 style 2") << cp("âne") << 3 << 2 << QByteArray("\x7f") << "100"
                                          << 0 << 0 << "30 26 26";
    QTest::newRow("internal 127 style 3") << cp("âne") << 3 << 3 << QByteArray("\x7f") << "000"
                                          << 0 << 0 << "26 26 26";
    QTest::newRow("internal 140 style 1") << cp("garçon") << 3 << 1 << QByteArray("\x8c")
                                          << "000100" << 0 << 0 << "26 26 26 43 26 26";
    QTest::newRow("internal 129 style 2") << cp("dé") << 3 << 2 << QByteArray("\x81") << "01" << 0
                                          << 0 << "26 32";
    QTest::newRow("style 3 plain key shows ç") << cp("garçon") << 3 << 3 << QByteArray("c")
                                               << "000100" << 0 << 0 << "26 26 26 2 26 26";
}

void TestJeu::keysShowLetters()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, exercice);
    QFETCH(int, style);
    QFETCH(QByteArray, touches);
    QFETCH(QString, drapeaux);
    QFETCH(int, aides);
    QFETCH(int, erreurs);
    QFETCH(QString, glyphes);

    Partie p;
    p.nouveauNom(nom, exercice, style);
    for (char t : touches)
        p.jeu.MiseAJourNom(t);
    QCOMPARE(::drapeaux(p.etat), drapeaux);
    QCOMPARE(p.etat.NbAides, aides);
    QCOMPARE(p.etat.NbErreurs, erreurs);
    QCOMPARE(p.glyphes(), glyphes);
}

// Spaces are blank cells and apostrophes and hyphens their glyphs from the first drawing, with
// or without dashes; without dashes hidden letters are blank, except in exercise 2.
void TestJeu::separatorsShowFromTheStart_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<bool>("traits");
    QTest::addColumn<QString>("glyphes");
    QTest::newRow("arc en ciel, dashes") << QByteArray("arc en ciel") << 3 << true
                                         << "26 26 26 27 26 26 27 26 26 26 26";
    QTest::newRow("arc en ciel, no dashes") << QByteArray("arc en ciel") << 3 << false
                                            << "27 27 27 27 27 27 27 27 27 27 27";
    QTest::newRow("jeu d'échecs") << cp("jeu d'échecs") << 4 << true
                                  << "26 26 26 27 26 28 26 26 26 26 26 26";
    QTest::newRow("camion-citerne") << QByteArray("camion-citerne") << 5 << false
                                    << "27 27 27 27 27 27 29 27 27 27 27 27 27 27";
    QTest::newRow("ex2 dashes always") << QByteArray("pull-over") << 2 << false
                                       << "15 26 26 26 29 26 26 26 26";
}

void TestJeu::separatorsShowFromTheStart()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, exercice);
    QFETCH(bool, traits);
    QFETCH(QString, glyphes);
    Partie p;
    p.nouveauNom(nom, exercice, 1, traits);
    QCOMPARE(p.glyphes(), glyphes);
    QCOMPARE(p.etat.NbAides + p.etat.NbErreurs, 0);
}

// Position i of a name of L characters is drawn at x = 12i - 6L + 154, y = 150, and nothing is
// drawn outside the name's cells.
void TestJeu::letterRowPositions_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("premier");
    QTest::newRow("1 character") << QByteArray("b") << 160;
    QTest::newRow("5 characters") << QByteArray("bague") << 136;
    QTest::newRow("21 characters") << QByteArray("point d'interrogation") << 40;
}

void TestJeu::letterRowPositions()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, premier);
    Partie p;
    p.nouveauNom(nom, 1);
    const int l = int(nom.size());
    QCOMPARE(PlanJeu::xPosition(1, l), premier);
    const QImage &im = p.canevas.image;
    for (int y = 140; y < 190; ++y) {
        for (int x = 0; x < 331; ++x) {
            const bool dedans = y >= 150 && y < 179 && x >= premier && x < premier + 12 * l;
            if ((im.pixelColor(x, y) == kAqua) == dedans)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    for (int i = 1; i <= l; ++i) {
        const int attendu = Jeu::codeInterne(uint8_t(nom[i - 1]), 1) - 97;
        QCOMPARE(p.glyphe(i), attendu);
        // Every pixel of the cell is that glyph's.
        const int x = premier + 12 * (i - 1);
        QCOMPARE(im.copy(x, 150, 12, 29), p.graphismes.Alphabet.image(attendu));
    }
    if (l == 21)
        QCOMPARE(premier + 12 * l, 292);
}

void TestJeu::eachCallRepaintsOnce()
{
    Partie p;
    p.nouveauNom("bol", 3);
    p.repaints = 0;
    for (char t : QByteArray("xb\x1b#@"))
        p.jeu.MiseAJourNom(t);
    QCOMPARE(p.repaints, 5);
}

// The picture goes at (134, 50) at its own size over what was there; the whole letter row is
// then blanked with the joined set's blank cell, whatever the style.
void TestJeu::pictureIsDrawnUnscaledAndTheRowBlanked()
{
    DossierJeu dossier;
    QImage grande(80, 90, QImage::Format_RGB32);
    grande.fill(QColor(255, 0, 0));
    QImage petite(20, 10, QImage::Format_RGB32);
    petite.fill(QColor(0, 0, 200));
    dossier.ajouteImage(QStringLiteral("ABEILLE"), grande);
    dossier.ajouteImage(QStringLiteral("AIGTRICO"), petite);

    Partie p;
    p.etat.Caracteres = 3;
    p.etat.NumMot = 1;
    p.jeu.MiseAJourImage();
    QCOMPARE(p.etat.Nom, QByteArray("abeille"));
    QCOMPARE(p.canevas.image.copy(134, 50, 80, 90).pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(p.canevas.image.pixelColor(134 + 79, 50 + 89 - 1), QColor(255, 0, 0));
    QCOMPARE(p.canevas.image.pixelColor(134 + 80, 60), kAqua);
    p.nouveauNom("abeille", 1, 3);

    p.etat.NumMot = 11;
    p.jeu.MiseAJourImage();
    QCOMPARE(p.etat.Nom, cp("aiguille à tricoter"));
    QCOMPARE(p.etat.CodeImage, QByteArray("AIGTRICO"));
    QCOMPARE(p.canevas.image.pixelColor(134, 50), QColor(0, 0, 200));
    QCOMPARE(p.canevas.image.pixelColor(153, 59), QColor(0, 0, 200));
    // The bigger picture before shows beside and under the smaller one.
    QCOMPARE(p.canevas.image.pixelColor(154, 50), QColor(255, 0, 0));
    QCOMPARE(p.canevas.image.pixelColor(134, 60), QColor(255, 0, 0));
    // Blank cells from x = 10 to 321 and y = 150 to 178, drawn over the picture too.
    const QColor blanc = couleurGlyphe(1, 27);
    for (int x = 0; x < 331; ++x) {
        const bool dedans = x >= 10 && x < 322;
        QCOMPARE(p.canevas.image.pixelColor(x, 150) == blanc, dedans);
        QCOMPARE(p.canevas.image.pixelColor(x, 178) == blanc, dedans);
        QCOMPARE(p.canevas.image.pixelColor(x, 179) == blanc, false);
    }
}

void TestJeu::pictureErrorsLeaveThePlayArea_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "Ne peut ouvrir le fichier ./images/CHOUX.bmp";
    QTest::newRow("not a bitmap") << QByteArray("GIF89a not a bitmap at all, really")
                                  << "Image bitmap incorrecte";
    QImage i(64, 64, QImage::Format_RGB32);
    i.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "BMP");
    }
    QTest::newRow("cut short") << bmp.left(bmp.size() / 2) << "Erreur de lecture du flux";
}

void TestJeu::pictureErrorsLeaveThePlayArea()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    DossierJeu dossier;
    if (!contenu.isNull()) {
        QFile f(dossier.chemin(QStringLiteral("images/CHOUX.bmp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    Partie p;
    p.nouveauNom("canard", 3);
    const QImage avant = p.canevas.image.copy();
    p.etat.NumMot = 140;
    try {
        p.jeu.MiseAJourImage();
        QFAIL("no error");
    } catch (const ErreurJeu &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(p.etat.Nom, QByteArray("chou"));
    QCOMPARE(p.etat.CodeImage, QByteArray("CHOUX"));
    QCOMPARE(p.canevas.image, avant);
}

// A picture whose file name differs only in case is found.
void TestJeu::pictureNameInAnotherCase()
{
    DossierJeu dossier;
    QImage i(64, 64, QImage::Format_RGB32);
    i.fill(QColor(1, 2, 3));
    i.save(dossier.chemin(QStringLiteral("images/canard.bmp")), "BMP");
    Partie p;
    p.etat.NumMot = 100;
    p.jeu.MiseAJourImage();
    QCOMPARE(p.canevas.image.pixelColor(134, 50), QColor(1, 2, 3));
}

// Many new words under one option set: every word fits the options and none repeats the
// word before it.
void TestJeu::selectionKeepsToTheOptions_data()
{
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<bool>("accents");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("differents");  // at least this many different words among 300
    QTest::newRow("one letter") << 1 << 1 << true << 3 << 1 << 25;
    QTest::newRow("ex2 never accented") << 1 << 21 << true << 2 << 1 << 150;
    QTest::newRow("no accents") << 4 << 8 << false << 3 << 2 << 150;
    QTest::newRow("minitel length, joined") << 7 << 7 << true << 3 << 1 << 40;
    QTest::newRow("minitel length, capitals") << 7 << 7 << true << 3 << 3 << 40;
    QTest::newRow("tour eiffel length, print") << 11 << 11 << true << 3 << 2 << 5;
    QTest::newRow("tour eiffel length, capitals") << 11 << 11 << true << 3 << 3 << 5;
    QTest::newRow("the longest only with 21") << 12 << 21 << true << 5 << 1 << 20;
}

void TestJeu::selectionKeepsToTheOptions()
{
    QFETCH(int, mini);
    QFETCH(int, maxi);
    QFETCH(bool, accents);
    QFETCH(int, exercice);
    QFETCH(int, style);
    QFETCH(int, differents);
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    p.etat.TailleMini = uint8_t(mini);
    p.etat.TailleMaxi = uint8_t(maxi);
    p.etat.Accents = accents;
    p.etat.TypeExercice = uint8_t(exercice);
    p.etat.Caracteres = uint8_t(style);
    std::set<int> vus;
    const QByteArray accentues = cp("àâéêëèîïôöûüùç");
    for (int n = 0; n < 300; ++n) {
        const int avant = p.etat.NumMot;
        p.jeu.NouveauMot();
        const EtatJeu &e = p.etat;
        QVERIFY(e.NumMot >= 1 && e.NumMot <= 607);
        QVERIFY(e.NumMot != avant);
        QCOMPARE(e.NumMotPrecedent, e.NumMot);
        QVERIFY(e.Nom.size() >= mini && e.Nom.size() <= maxi);
        if (!accents || exercice == 2) {
            for (char c : accentues)
                QVERIFY2(!e.Nom.contains(c), e.Nom.constData());
        }
        if (style != 3)
            QVERIFY(e.NumMot != Jeu::kMinitel && e.NumMot != Jeu::kTourEiffel);
        vus.insert(e.NumMot);
    }
    QVERIFY2(int(vus.size()) >= differents, qPrintable(QString::number(vus.size())));
    if (style == 3 && mini == 7 && maxi == 7)
        QVERIFY(vus.count(Jeu::kMinitel));
    if (style == 3 && mini == 11)
        QVERIFY(vus.count(Jeu::kTourEiffel));
    if (maxi == 21 && mini == 12)
        QVERIFY(vus.count(446));
}

// With two-letter names and no accents only "os" and "un" fit, so they alternate; with
// accents "dé" joins them, except in exercise 2.
void TestJeu::twoOnlyWordsAlternate()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    p.etat.TailleMini = p.etat.TailleMaxi = 2;
    p.etat.Accents = false;
    p.etat.TypeExercice = 3;
    p.jeu.NouveauMot();
    for (int n = 0; n < 20; ++n) {
        const int avant = p.etat.NumMot;
        p.jeu.NouveauMot();
        QCOMPARE(p.etat.NumMot, avant == 386 ? 577 : 386);
    }
    std::set<int> vus;
    p.etat.Accents = true;
    for (int n = 0; n < 60; ++n) {
        p.jeu.NouveauMot();
        vus.insert(p.etat.NumMot);
    }
    QCOMPARE(vus, (std::set<int>{186, 386, 577}));
    vus.clear();
    p.etat.TypeExercice = 2;
    for (int n = 0; n < 60; ++n) {
        p.jeu.NouveauMot();
        vus.insert(p.etat.NumMot);
    }
    QCOMPARE(vus, (std::set<int>{386, 577}));
}

// When no entry fits, the 30000th draw stands.
void TestJeu::drawLimitWhenNothingFits()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    p.etat.TailleMini = p.etat.TailleMaxi = 21;
    p.etat.NumMotPrecedent = 446;
    p.jeu.NouveauMot();
    QCOMPARE(p.jeu.derniersTirages(), 30000);
    p.jeu.NouveauMot();
    QVERIFY(p.jeu.derniersTirages() < 30000);
    QCOMPARE(p.etat.NumMot, 446);
}

// A new word clears the assessment flag and the per-word counters, and is laid out with every
// letter shown in exercise 1 and every letter hidden otherwise.
void TestJeu::newWordLaysOutTheName()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    for (int exercice : {1, 3, 5}) {
        Partie p;
        p.etat.TypeExercice = uint8_t(exercice);
        p.etat.ResultatAffiche = true;
        p.etat.NbAides = 3;
        p.etat.NbErreurs = 4;
        p.etat.Serie = 2;
        p.jeu.NouveauMot();
        QVERIFY(!p.etat.ResultatAffiche);
        QCOMPARE(p.etat.NbAides, 0);
        QCOMPARE(p.etat.NbErreurs, 0);
        QCOMPARE(p.etat.Serie, 2);
        QString attendu;
        for (char c : p.etat.Nom)
            attendu += (exercice == 1 || c == ' ' || c == '\'' || c == '-') ? '1' : '0';
        QCOMPARE(drapeaux(p.etat), attendu);
    }
}

void TestJeu::playLowersCapitalsAndIgnoresSpace()
{
    Partie p;
    p.nouveauNom("bague", 5);
    char t = 'B';
    p.jeu.Play(t);
    QCOMPARE(t, 'b');
    QCOMPARE(drapeaux(p.etat), QStringLiteral("10000"));
    t = ' ';
    p.repaints = 0;
    p.jeu.Play(t);
    QCOMPARE(p.repaints, 0);
    QCOMPARE(p.etat.NbErreurs, 0);
    t = 27;
    p.jeu.Play(t);
    QCOMPARE(drapeaux(p.etat), QStringLiteral("11000"));
    QCOMPARE(p.etat.NbAides, 1);
}

// With Caps Lock on, a French keyboard types accented capitals: each counts as its small
// letter, in the caller's variable too, and shows that letter in every lettering style.
void TestJeu::capitalsCountAsSmallLetters_data()
{
    QTest::addColumn<QString>("majuscule");
    QTest::addColumn<QString>("minuscule");
    const QString paires[][2] = {
        {"A", "a"}, {"Z", "z"}, {"É", "é"}, {"È", "è"}, {"Ê", "ê"}, {"Ë", "ë"}, {"À", "à"},
        {"Â", "â"}, {"Ä", "ä"}, {"Î", "î"}, {"Ï", "ï"}, {"Ô", "ô"}, {"Ö", "ö"}, {"Ù", "ù"},
        {"Û", "û"}, {"Ü", "ü"}, {"Ç", "ç"}, {"Ÿ", "ÿ"}, {"Œ", "œ"}, {"Æ", "æ"},
    };
    for (const auto &[grande, petite] : paires)
        QTest::newRow(qPrintable(grande)) << grande << petite;
}

void TestJeu::capitalsCountAsSmallLetters()
{
    QFETCH(QString, majuscule);
    QFETCH(QString, minuscule);
    const QByteArray petite = versCp1252(minuscule);
    for (int style = 1; style <= 3; ++style) {
        Partie p;
        p.nouveauNom(QByteArray("x") + petite, 5, style);
        char t = versCp1252(majuscule).at(0);
        p.jeu.Play(t);
        QCOMPARE(uint8_t(t), uint8_t(petite.at(0)));
        // In exercise 5 only the leftmost hidden letter shows: the x first.
        t = 'x';
        p.jeu.Play(t);
        t = versCp1252(majuscule).at(0);
        p.jeu.Play(t);
        QCOMPARE(drapeaux(p.etat), QStringLiteral("11"));
        QCOMPARE(p.etat.NbErreurs, 1);
    }
    // Signs are not letters and stay as they are.
    Partie p;
    for (uint8_t signe : {uint8_t(0xD7), uint8_t(0xDF), uint8_t(0x80), uint8_t('@')}) {
        char t = char(signe);
        p.jeu.Play(t);
        QCOMPARE(uint8_t(t), signe);
    }
}

// A new word whose picture cannot be read is still laid out for its exercise: the error is
// raised, the old word's letters and counters are gone, and the next Enter assesses only what
// was typed for the new word.
void TestJeu::newWordWithABrokenPictureIsInPlay_data()
{
    QTest::addColumn<int>("exercice");
    for (int ex = 1; ex <= 6; ++ex)
        QTest::addRow("ex%d", ex) << ex;
}

void TestJeu::newWordWithABrokenPictureIsInPlay()
{
    QFETCH(int, exercice);
    // Only the current word has a picture: every new word fails to load its own.
    DossierJeu dossier;
    dossier.ajouteImage(QStringLiteral("CANARD"));
    Partie p;
    p.etat.NumMot = 100;
    p.etat.TypeExercice = uint8_t(exercice);
    p.jeu.MiseAJourImage();
    p.nouveauNom("canard", exercice);
    for (char c : QByteArray("canard")) {
        char t = c;
        p.jeu.Play(t);
    }
    p.etat.TailleMini = 4;
    p.etat.TailleMaxi = 4;
    p.etat.ResultatAffiche = exercice > 4;
    QVERIFY_THROWS_EXCEPTION(ErreurJeu, p.jeu.NouveauMot());
    QCOMPARE(p.etat.Nom.size(), 4);
    QString attendu;
    for (int i = 0; i < 4; ++i) {
        const char c = p.etat.Nom[i];
        attendu += (exercice == 1 || (exercice == 2 && i == 0) || c == ' ' || c == '\''
                    || c == '-') ? '1' : '0';
    }
    QCOMPARE(drapeaux(p.etat), attendu);
    QCOMPARE(p.etat.NbAides, 0);
    QCOMPARE(p.etat.NbErreurs, 0);
    QVERIFY(!p.etat.ResultatAffiche);
    // The sixth cell of "canard" lies past the new name: blank again.
    QCOMPARE(p.canevas.image.pixelColor(PlanJeu::xPosition(6, 6) + 6, 164), couleurGlyphe(1, 27));
    if (exercice > 4) {
        char t = 13;
        p.jeu.Play(t);
        QVERIFY(p.etat.ResultatAffiche);
        QCOMPARE(p.etat.Serie, 0);
        QCOMPARE(p.nombre(79 + 58), QStringLiteral("4"));
    }
}

// Enter (and the OK button, the same action) by exercise and turn state: "N" a new word, "A"
// an assessment, "EN" the result area cleared then a new word.
void TestJeu::nextActionByExercise_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<bool>("affiche");
    QTest::addColumn<bool>("nouveau");
    QTest::addColumn<bool>("evalue");
    QTest::addColumn<bool>("efface");
    for (int ex = 1; ex <= 4; ++ex)
        QTest::addRow("ex%d", ex) << ex << true << true << false << false;
    for (int ex = 5; ex <= 7; ++ex) {
        QTest::addRow("ex%d in play", ex) << ex << false << false << true << false;
        QTest::addRow("ex%d assessed", ex) << ex << true << true << false << true;
    }
}

void TestJeu::nextActionByExercise()
{
    QFETCH(int, exercice);
    QFETCH(bool, affiche);
    QFETCH(bool, nouveau);
    QFETCH(bool, evalue);
    QFETCH(bool, efface);
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    for (bool parBouton : {false, true}) {
        Partie p;
        p.etat.NumMot = 100;
        p.nouveauNom("canard", exercice);
        p.etat.ResultatAffiche = affiche;
        // A mark in the result area shows whether it was cleared.
        p.canevas.image.setPixelColor(299, 250, Qt::red);
        if (parBouton) {
            p.jeu.Jeu_Suivant();
        } else {
            char t = 13;
            p.jeu.Play(t);
        }
        QCOMPARE(p.etat.NumMot != 100, nouveau);
        QCOMPARE(p.etat.ResultatAffiche, evalue || (affiche && !nouveau));
        QCOMPARE(p.canevas.image.pixelColor(299, 250) == kAqua, efface);
        if (efface) {
            QCOMPARE(p.etat.ZoneTexte, (TRect{30, 200, 300, 251}));
            QCOMPARE(p.canevas.image.pixelColor(300, 250), kAqua);
        }
    }
}

// The four numbers centred over their icons: hints, missed, errors, found.
void TestJeu::assessmentNumbers_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QByteArray>("touches");
    QTest::addColumn<int>("aidesAvant");
    QTest::addColumn<QStringList>("nombres");
    QTest::newRow("arc en ciel, 2 hints and 1 missed")
        << QByteArray("arc en ciel") << QByteArray("\x1b\x1b" "cencie") << 0
        << QStringList{"2", "1", "0", "6"};
    QTest::newRow("nothing typed") << QByteArray("canard") << QByteArray() << 0
                                   << QStringList{"0", "6", "0", "0"};
    QTest::newRow("all given away") << QByteArray("canard") << QByteArray("\x1b\x1b\x1b\x1b\x1b\x1b")
                                    << 0 << QStringList{"6", "0", "0", "0"};
    QTest::newRow("errors") << QByteArray("bol") << QByteArray("bxyolzzzzzzzzz") << 0
                            << QStringList{"0", "0", "11", "3"};
    QTest::newRow("found never below zero") << QByteArray("bol") << QByteArray("b") << 40
                                            << QStringList{"40", "2", "0", "0"};
}

void TestJeu::assessmentNumbers()
{
    QFETCH(QByteArray, nom);
    QFETCH(QByteArray, touches);
    QFETCH(int, aidesAvant);
    QFETCH(QStringList, nombres);
    Partie p;
    p.nouveauNom(nom, 5);
    p.etat.NbAides = aidesAvant;
    p.etat.Serie = 3;
    for (char t : touches)
        p.jeu.MiseAJourNom(t);
    p.jeu.AfficheResult();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(p.nombre(79 + 58 * i), nombres[i]);
    QCOMPARE(p.rangeeIcones(), QStringLiteral("0@63 1@121 2@179 3@237"));
    // Rows 198 and 199 of the text cells never show.
    for (int x = 30; x < 300; ++x) {
        QCOMPARE(p.canevas.image.pixelColor(x, 198), kAqua);
        QCOMPARE(p.canevas.image.pixelColor(x, 199), kAqua);
    }
    QCOMPARE(p.etat.Serie, 0);
    QVERIFY(p.etat.ResultatAffiche);
    QCOMPARE(p.etat.NbAides + p.etat.NbOublis + p.etat.NbErreurs, 0);
}

// Six perfect words in a row in the challenge: one, two, three, four rosettes, then the trophy
// alone, then one rosette again; a word with an error in between starts the count again.
void TestJeu::perfectWordsInTheChallenge()
{
    Partie p;
    const QStringList attendus = {"4@63", "4@63 4@121", "4@63 4@121 4@179",
                                  "4@63 4@121 4@179 4@237", "5@150", "4@63"};
    for (const QString &attendu : attendus) {
        p.jeu.Efface();
        p.nouveauNom("bol", 6);
        for (char t : QByteArray("bol"))
            p.jeu.MiseAJourNom(t);
        p.jeu.AfficheResult();
        QCOMPARE(p.rangeeIcones(), attendu);
        QCOMPARE(p.nombre(79), QStringLiteral("?"));
    }
    QCOMPARE(p.etat.Serie, 1);

    p.jeu.Efface();
    p.nouveauNom("bol", 6);
    for (char t : QByteArray("bxol"))
        p.jeu.MiseAJourNom(t);
    p.jeu.AfficheResult();
    QCOMPARE(p.etat.Serie, 0);
    QCOMPARE(p.nombre(195), QStringLiteral("1"));
    p.jeu.Efface();
    p.nouveauNom("bol", 6);
    for (char t : QByteArray("bol"))
        p.jeu.MiseAJourNom(t);
    p.jeu.AfficheResult();
    QCOMPARE(p.rangeeIcones(), QStringLiteral("4@63"));
}

// Exercise 5 shows the rosette alone, whatever the series; exercise 7 shows nothing. Both
// clear the number line and count the series.
void TestJeu::perfectWordInExercisesFiveAndSeven()
{
    for (int exercice : {5, 7}) {
        Partie p;
        p.etat.Serie = 9;
        p.nouveauNom("bol", exercice);
        // Something in the number line, to be cleared.
        p.canevas.image.setPixelColor(100, 205, Qt::red);
        for (char t : QByteArray("bol"))
            p.jeu.MiseAJourNom(t);
        p.jeu.AfficheResult();
        QCOMPARE(p.rangeeIcones(), exercice == 5 ? QStringLiteral("4@150") : QString());
        QCOMPARE(p.canevas.image.pixelColor(100, 205), kAqua);
        QCOMPARE(p.etat.Serie, 10);
    }
}

// A series of 5 or more carried over from exercise 5 ends in the trophy at the next perfect
// word of the challenge.
void TestJeu::seriesCarriedOverEndsInTrophy()
{
    Partie p;
    p.etat.Serie = 7;
    p.nouveauNom("bol", 6);
    for (char t : QByteArray("bol"))
        p.jeu.MiseAJourNom(t);
    p.jeu.AfficheResult();
    QCOMPARE(p.rangeeIcones(), QStringLiteral("5@150"));
    QCOMPARE(p.etat.Serie, 0);
}

QTEST_MAIN(TestJeu)
#include "tst_jeu.moc"
