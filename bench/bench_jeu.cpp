/*
 * Qt Test runs initTestCase once before the benchmarks: it fills a temporary folder with one small
 * BMP per catalogue entry and makes that folder the current directory, which the relative
 * "images/" paths rely on. The three game benchmarks then each build a state and canvas through
 * prepare, adjust the state's fields and pass it to Jeu with prendsEtat before timing.
 */
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Jeu.h"
#include "game/LecteurBmp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The costs a child can feel: one key with its drawing, one new word, the worst case of a new
// word when nothing fits, and loading one picture.
class BenchJeu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void uneTouche();
    void nouveauMot();
    void nouveauMotSansSolution();
    void chargeUneImage();

private:
    void prepare(EtatJeu &e, Canevas &c);

    QTemporaryDir m_dossier;
};

void BenchJeu::initTestCase()
{
    QDir(m_dossier.path()).mkdir(QStringLiteral("images"));
    QDir::setCurrent(m_dossier.path());
    QImage image(64, 64, QImage::Format_RGB888);
    image.fill(QColor(90, 140, 30));
    // Image codes are CP1252 bytes, so they are decoded before they become file names; entries
    // sharing a code overwrite the same file.
    for (const QByteArray &entree : catalogueEmbarque())
        image.save(QStringLiteral("images/%1.bmp").arg(depuisCp1252(decoupeEntree(entree).CodeImage)), "BMP");
}

void BenchJeu::prepare(EtatJeu &e, Canevas &c)
{
    e.Init();
    c.image = QImage(Canevas::kLargeur, Canevas::kHauteur, QImage::Format_RGB32);
    c.image.fill(QColor(0, 255, 255));
    c.pinceau = QColor(0, 255, 255);
}

void BenchJeu::uneTouche()
{
    EtatJeu e;
    Canevas c;
    prepare(e, c);
    Jeu jeu(c, [](const QRect &) {});
    e.TypeExercice = 3;
    e.Nom = "point d'interrogation";
    jeu.prendsEtat(e);
    jeu.MiseAJourNom(char(Regles::kCache));
    // The name has no 'x', so however often the loop repeats, the key never matches a letter.
    QBENCHMARK {
        jeu.MiseAJourNom('x');
    }
}

void BenchJeu::nouveauMot()
{
    EtatJeu e;
    Canevas c;
    prepare(e, c);
    Jeu jeu(c, [](const QRect &) {});
    e.TypeExercice = 5;
    e.TailleMini = 3;
    e.TailleMaxi = 8;
    jeu.prendsEtat(e);
    // Nothing is reset between passes: each draw follows on from the one before.
    QBENCHMARK {
        jeu.NouveauMot();
    }
}

void BenchJeu::nouveauMotSansSolution()
{
    EtatJeu e;
    Canevas c;
    prepare(e, c);
    Jeu jeu(c, [](const QRect &) {});
    e.TailleMini = e.TailleMaxi = 21;
    // The state is handed over inside the loop so that each pass starts with 446 as the previous
    // word.
    QBENCHMARK {
        // Only entry 446 has 21 characters: refusing it makes every call draw 30000 times.
        e.NumMotPrecedent = 446;
        jeu.prendsEtat(e);
        jeu.NouveauMot();
    }
    // Proves the last pass reached the draw limit; an earlier success would make the timing
    // meaningless.
    QCOMPARE(jeu.regles().derniersTirages(), Regles::kTiragesMax);
}

void BenchJeu::chargeUneImage()
{
    QBENCHMARK {
        const ImageLue lue = chargeBmp(QStringLiteral("images/CANARD.bmp"));
        QVERIFY(lue.erreur == ErreurImage::Aucune);
    }
}

QTEST_MAIN(BenchJeu)
#include "bench_jeu.moc"
