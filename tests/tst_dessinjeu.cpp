#include "game/Catalogue.h"
#include "game/Jeu.h"
#include "game/Lettrage.h"
#include "Fixtures.h"
#include "FixturesJeu.h"

#include <QBuffer>
#include <QRegion>
#include <QTest>

Q_DECLARE_METATYPE(Bilan)

namespace {

// The index of the glyph drawn at position i of the current name, or -1.
int glyphe(const Partie &p, int i)
{
    const int x = PlanJeu::xPosition(i, int(p.etat.Nom.size()));
    const QColor c = p.canevas.image.pixelColor(x + 6, 164);
    for (int k = 0; k < 44; ++k)
        if (c == couleurGlyphe(p.etat.Caracteres, k))
            return k;
    return -1;
}

QString glyphes(const Partie &p)
{
    QStringList l;
    for (int i = 1; i <= p.etat.Nom.size(); ++i)
        l << QString::number(glyphe(p, i));
    return l.join(' ');
}

// The icons of the result row, left to right, as "index@x".
QString rangeeIcones(const Partie &p)
{
    QStringList l;
    const QImage &im = p.canevas.image;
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
QString nombre(const Partie &p, int centre)
{
    const ListeImages &chiffres = p.graphismes.Chiffres;
    const QImage &image = p.canevas.image;
    for (int n = 1; n <= 3; ++n) {
        const int x0 = centre - n * 6 / 2;
        QString lu;
        for (int k = 0; k < n; ++k) {
            const QImage vue = image.copy(x0 + 6 * k, 198, 6, 10);
            for (int d = 0; d < 10; ++d) {
                QImage attendu(6, 10, QImage::Format_RGB32);
                attendu.fill(kAqua);
                QPainter painter(&attendu);
                chiffres.Draw(painter, d, 0, 0);
                painter.end();
                // Rows 198 and 199 are clipped away; compare the rows that show.
                if (vue.copy(0, 2, 6, 8) == attendu.copy(0, 2, 6, 8))
                    lu += QChar('0' + d);
            }
        }
        // The cells beside the number must be empty for this width to be the right one.
        const QImage gauche = image.copy(x0 - 2, 200, 2, 8);
        const QImage droite = image.copy(x0 + 6 * n, 200, 1, 8);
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

} // namespace

// What the drawing paints from the outcomes of the rules; the rules themselves are checked
// in tst_jeu.
class TestDessinJeu : public QObject {
    Q_OBJECT

private slots:
    void letterRowGlyphs_data();
    void letterRowGlyphs();
    void letterRowPositions_data();
    void letterRowPositions();

    void pictureIsDrawnUnscaledAndTheRowBlanked();
    void pictureErrorsLeaveThePlayArea_data();
    void pictureErrorsLeaveThePlayArea();
    void pictureNameInAnotherCase();
    void brokenPictureBlanksTheOldRow();

    void resultLine_data();
    void resultLine();
    void clearingTheResultArea();
    void repaintsCoverEveryChangedPixel();
};

// Each row sets a name and its flags and checks the glyph drawn at each position: the letter
// when shown, else the dash (or the blank without dashes, except in exercise 2); spaces,
// apostrophes and hyphens have their own cells; capitals draw accented letters plain.
void TestDessinJeu::letterRowGlyphs_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("traits");
    QTest::addColumn<QString>("drapeaux");
    QTest::addColumn<QString>("glyphes");

    const QByteArray abeille("abeille");
    QTest::newRow("two e shown") << abeille << 3 << 1 << true << "0010001" << "26 26 4 26 26 26 4";
    QTest::newRow("first two shown") << abeille << 4 << 1 << true << "1100000"
                                     << "0 1 26 26 26 26 26";
    QTest::newRow("all hidden") << abeille << 3 << 1 << true << "0000000"
                                << "26 26 26 26 26 26 26";
    QTest::newRow("fenêtre style 1") << cp("fenêtre") << 3 << 1 << true << "0101001"
                                     << "26 4 26 33 26 26 4";
    QTest::newRow("fenêtre style 3") << cp("fenêtre") << 3 << 3 << true << "0101001"
                                     << "26 4 26 4 26 26 4";
    QTest::newRow("fenêtre style 3 ê alone") << cp("fenêtre") << 3 << 3 << true << "0001000"
                                             << "26 26 26 4 26 26 26";
    QTest::newRow("éléphant style 1") << cp("éléphant") << 3 << 1 << true << "10100000"
                                      << "32 26 32 26 26 26 26 26";
    QTest::newRow("ex2 one letter") << QByteArray("b") << 2 << 1 << true << "0" << "26";
    QTest::newRow("ex2 os") << QByteArray("os") << 2 << 1 << true << "10" << "14 26";
    QTest::newRow("ex2 bague") << QByteArray("bague") << 2 << 1 << true << "10011"
                               << "1 26 26 20 4";
    QTest::newRow("bol shown") << QByteArray("bol") << 1 << 1 << true << "111" << "1 14 11";
    QTest::newRow("bol hidden") << QByteArray("bol") << 1 << 1 << true << "000" << "26 26 26";
    QTest::newRow("bol b") << QByteArray("bol") << 4 << 1 << true << "100" << "1 26 26";
    QTest::newRow("arc en ciel, dashes") << QByteArray("arc en ciel") << 3 << 1 << true
                                         << "00010010000" << "26 26 26 27 26 26 27 26 26 26 26";
    QTest::newRow("arc en ciel, no dashes") << QByteArray("arc en ciel") << 3 << 1 << false
                                            << "00010010000" << "27 27 27 27 27 27 27 27 27 27 27";
    QTest::newRow("jeu d'échecs") << cp("jeu d'échecs") << 4 << 1 << true << "000101000000"
                                  << "26 26 26 27 26 28 26 26 26 26 26 26";
    QTest::newRow("camion-citerne") << QByteArray("camion-citerne") << 5 << 1 << false
                                    << "00000010000000"
                                    << "27 27 27 27 27 27 29 27 27 27 27 27 27 27";
    QTest::newRow("ex2 dashes always") << QByteArray("pull-over") << 2 << 1 << false
                                       << "100010000" << "15 26 26 26 29 26 26 26 26";
    QTest::newRow("â style 1") << cp("âne") << 3 << 1 << true << "100" << "30 26 26";
    QTest::newRow("â style 2") << cp("âne") << 3 << 2 << true << "100" << "30 26 26";
    QTest::newRow("â style 3 hidden") << cp("âne") << 3 << 3 << true << "000" << "26 26 26";
    QTest::newRow("ç style 1") << cp("garçon") << 3 << 1 << true << "000100"
                               << "26 26 26 43 26 26";
    QTest::newRow("é style 2") << cp("dé") << 3 << 2 << true << "01" << "26 32";
    QTest::newRow("ç style 3") << cp("garçon") << 3 << 3 << true << "000100" << "26 26 26 2 26 26";
}

void TestDessinJeu::letterRowGlyphs()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, exercice);
    QFETCH(int, style);
    QFETCH(bool, traits);
    QFETCH(QString, drapeaux);
    QFETCH(QString, glyphes);
    Partie p;
    p.modifie([&](EtatJeu &e) { e.Nom = nom; });
    p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
    p.modifie([&](EtatJeu &e) { e.Caracteres = uint8_t(style); });
    p.modifie([&](EtatJeu &e) { e.Traits = traits; });
    for (int i = 0; i < drapeaux.size(); ++i)
        p.modifie([&](EtatJeu &e) { e.Trouvees[i + 1] = drapeaux[i] == '1'; });
    PlanJeu(p.canevas, p.graphismes).dessineLigne(p.etat);
    QCOMPARE(::glyphes(p), glyphes);
}

// Position i of a name of L characters is drawn at x = 12i - 6L + 154, y = 150, and nothing is
// drawn outside the name's cells.
void TestDessinJeu::letterRowPositions_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("premier");
    QTest::newRow("1 character") << QByteArray("b") << 160;
    QTest::newRow("5 characters") << QByteArray("bague") << 136;
    QTest::newRow("21 characters") << QByteArray("point d'interrogation") << 40;
}

void TestDessinJeu::letterRowPositions()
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
        const int attendu = Lettrage::codeInterne(uint8_t(nom[i - 1]), 1) - 97;
        QCOMPARE(PlanJeu::glyphe(uint8_t(nom[i - 1]), 1), attendu);
        QCOMPARE(glyphe(p, i), attendu);
        // Every pixel of the cell is that glyph's.
        const int x = premier + 12 * (i - 1);
        QCOMPARE(im.copy(x, 150, 12, 29), p.graphismes.Alphabet.image(attendu));
    }
    if (l == 21)
        QCOMPARE(premier + 12 * l, 292);
}
// The picture goes at (134, 50) at its own size over what was there; the whole letter row is
// then blanked with the joined set's blank cell, whatever the style.
void TestDessinJeu::pictureIsDrawnUnscaledAndTheRowBlanked()
{
    DossierJeu dossier;
    QImage grande(80, 90, QImage::Format_RGB32);
    grande.fill(QColor(255, 0, 0));
    QImage petite(20, 10, QImage::Format_RGB32);
    petite.fill(QColor(0, 0, 200));
    dossier.ajouteImage(QStringLiteral("ABEILLE"), grande);
    dossier.ajouteImage(QStringLiteral("AIGTRICO"), petite);

    Partie p;
    p.modifie([&](EtatJeu &e) { e.Caracteres = 3; });
    p.modifie([&](EtatJeu &e) { e.NumMot = 1; });
    p.jeu.MiseAJourImage();
    QCOMPARE(p.etat.Nom, QByteArray("abeille"));
    QCOMPARE(p.canevas.image.copy(134, 50, 80, 90).pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(p.canevas.image.pixelColor(134 + 79, 50 + 89 - 1), QColor(255, 0, 0));
    QCOMPARE(p.canevas.image.pixelColor(134 + 80, 60), kAqua);
    p.nouveauNom("abeille", 1, 3);

    p.modifie([&](EtatJeu &e) { e.NumMot = 11; });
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

void TestDessinJeu::pictureErrorsLeaveThePlayArea_data()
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

void TestDessinJeu::pictureErrorsLeaveThePlayArea()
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
    p.modifie([&](EtatJeu &e) { e.NumMot = 140; });
    const auto illisible = p.jeu.MiseAJourImage();
    QVERIFY(illisible);
    QCOMPARE(illisible->message, message);
    QCOMPARE(illisible->fichier, QStringLiteral("./images/CHOUX.bmp"));
    QCOMPARE(p.etat.Nom, QByteArray("chou"));
    QCOMPARE(p.etat.CodeImage, QByteArray("CHOUX"));
    QCOMPARE(p.canevas.image, avant);
}

// A picture whose file name differs only in case is found.
void TestDessinJeu::pictureNameInAnotherCase()
{
    DossierJeu dossier;
    QImage i(64, 64, QImage::Format_RGB32);
    i.fill(QColor(1, 2, 3));
    i.save(dossier.chemin(QStringLiteral("images/canard.bmp")), "BMP");
    Partie p;
    p.modifie([&](EtatJeu &e) { e.NumMot = 100; });
    p.jeu.MiseAJourImage();
    QCOMPARE(p.canevas.image.pixelColor(134, 50), QColor(1, 2, 3));
}

// A new word whose picture cannot be read leaves no cell of the old word's row: the sixth
// cell of "canard" lies past the new four-letter name and is blank again.
void TestDessinJeu::brokenPictureBlanksTheOldRow()
{
    DossierJeu dossier;
    dossier.ajouteImage(QStringLiteral("CANARD"));
    for (int exercice = 1; exercice <= 6; ++exercice) {
        Partie p;
        p.modifie([&](EtatJeu &e) { e.NumMot = 100; });
        p.jeu.MiseAJourImage();
        p.nouveauNom("canard", 1);
        p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
        p.modifie([&](EtatJeu &e) { e.TailleMini = e.TailleMaxi = 4; });
        QVERIFY(p.jeu.NouveauMot().imageIllisible);
        QCOMPARE(p.canevas.image.pixelColor(PlanJeu::xPosition(6, 6) + 6, 164),
                 couleurGlyphe(1, 27));
        QCOMPARE(glyphe(p, 1), exercice <= 2 ? PlanJeu::glyphe(uint8_t(p.etat.Nom[0]), 1) : 26);
    }
}

// The result line from an assessment: numbers centred over the four icons of an imperfect
// word, the rosettes of a series slot by slot, the trophy or a rosette alone in the middle,
// and no number for a perfect word.
void TestDessinJeu::resultLine_data()
{
    QTest::addColumn<Bilan>("bilan");
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QString>("icones");
    const QString quatre = QStringLiteral("0@63 1@121 2@179 3@237");
    const QStringList aucun{"?", "?", "?", "?"};
    QTest::newRow("2 hints, 1 missed") << imparfait(2, 1, 0, 6) << QStringList{"2", "1", "0", "6"}
                                       << quatre;
    QTest::newRow("all missed") << imparfait(0, 6, 0, 0) << QStringList{"0", "6", "0", "0"}
                                << quatre;
    QTest::newRow("all given away") << imparfait(6, 0, 0, 0) << QStringList{"6", "0", "0", "0"}
                                    << quatre;
    QTest::newRow("two digits") << imparfait(0, 0, 11, 3) << QStringList{"0", "0", "11", "3"}
                                << quatre;
    QTest::newRow("forty hints") << imparfait(40, 2, 0, 0) << QStringList{"40", "2", "0", "0"}
                                 << quatre;
    QTest::newRow("one rosette") << parfait(1) << aucun << "4@63";
    QTest::newRow("two rosettes") << parfait(2) << aucun << "4@63 4@121";
    QTest::newRow("three rosettes") << parfait(3) << aucun << "4@63 4@121 4@179";
    QTest::newRow("four rosettes") << parfait(4) << aucun << "4@63 4@121 4@179 4@237";
    QTest::newRow("trophy") << parfait(0, Icone::Trophee) << aucun << "5@150";
    QTest::newRow("rosette alone") << parfait(0, Icone::Rosette) << aucun << "4@150";
    QTest::newRow("nothing") << parfait(0) << aucun << QString();
}

void TestDessinJeu::resultLine()
{
    QFETCH(Bilan, bilan);
    QFETCH(QStringList, nombres);
    QFETCH(QString, icones);
    Partie p;
    // Something in the number line, to be cleared.
    p.canevas.image.setPixelColor(100, 205, Qt::red);
    TRect zone;
    PlanJeu(p.canevas, p.graphismes).dessineBilan(bilan, zone);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(nombre(p, 79 + 58 * i), nombres[i]);
    QCOMPARE(rangeeIcones(p), icones);
    if (bilan.parfait)
        QCOMPARE(p.canevas.image.pixelColor(100, 205), kAqua);
    // Rows 198 and 199 of the text cells never show.
    for (int x = 30; x < 300; ++x) {
        QCOMPARE(p.canevas.image.pixelColor(x, 198), kAqua);
        QCOMPARE(p.canevas.image.pixelColor(x, 199), kAqua);
    }
    QCOMPARE(zone, (TRect{bilan.parfait ? 30 : 204, 200, 300, 216}));
}

// Efface clears x 30..299, y 200..250 with the brush, and nothing beyond.
void TestDessinJeu::clearingTheResultArea()
{
    Partie p;
    for (QPoint point : {QPoint(30, 200), QPoint(299, 250), QPoint(300, 250), QPoint(299, 251),
                         QPoint(29, 220), QPoint(100, 199)})
        p.canevas.image.setPixelColor(point, Qt::red);
    p.repaints.clear();
    p.jeu.Efface();
    QCOMPARE(p.repaints, std::vector<QRect>{QRect(30, 200, 270, 51)});
    QCOMPARE(p.etat.ZoneTexte, (TRect{30, 200, 300, 251}));
    QCOMPARE(p.canevas.image.pixelColor(30, 200), kAqua);
    QCOMPARE(p.canevas.image.pixelColor(299, 250), kAqua);
    for (QPoint dehors : {QPoint(300, 250), QPoint(299, 251), QPoint(29, 220), QPoint(100, 199)})
        QCOMPARE(p.canevas.image.pixelColor(dehors), QColor(Qt::red));
}

// Every pixel an operation changes lies in a rectangle it asked to repaint, so that the window
// may repaint only those: a new word, keys, the answer, an assessment and its clearing, in an
// exercise with every kind of drawing.
void TestDessinJeu::repaintsCoverEveryChangedPixel()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    p.modifie([&](EtatJeu &e) { e.TypeExercice = 5; });
    p.modifie([&](EtatJeu &e) { e.Traits = true; });
    const std::function<void()> etapes[] = {
        [&] { p.jeu.NouveauMot(); },
        [&] { p.jeu.Play(char(p.etat.Nom[0])); },
        [&] { p.jeu.Reponse(); },
        [&] { p.jeu.Jeu_Suivant(); },
        [&] { p.jeu.Jeu_Suivant(); },
        [&] { p.modifie([&](EtatJeu &e) { e.Caracteres = 3; }); p.jeu.MiseAJourNom(char(Regles::kRedessine)); },
    };
    int etape = 0;
    for (const auto &action : etapes) {
        const QImage avant = p.canevas.image.copy();
        p.repaints.clear();
        action();
        QRegion repeinte;
        for (const QRect &r : p.repaints)
            repeinte += r;
        int changes = 0;
        for (int y = 0; y < avant.height(); ++y) {
            for (int x = 0; x < avant.width(); ++x) {
                if (avant.pixel(x, y) == p.canevas.image.pixel(x, y))
                    continue;
                ++changes;
                if (!repeinte.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("step %1: %2,%3 changed, not repainted")
                                         .arg(etape).arg(x).arg(y)));
            }
        }
        QVERIFY2(changes > 0, qPrintable(QStringLiteral("step %1 changed nothing").arg(etape)));
        ++etape;
    }
}

QTEST_MAIN(TestDessinJeu)
#include "tst_dessinjeu.moc"
