#include "game/Tstade.h"

#include <QTest>


class TestEtatJeu : public QObject {
    Q_OBJECT

private slots:
    void aNewStateIsEmpty();
    void initGivesTheStartValues();
};

// Before Init every field is zero, false or empty, as at program start.
void TestEtatJeu::aNewStateIsEmpty()
{
    const EtatJeu e;
    for (bool t : e.Trouvees)
        QVERIFY(!t);
    QCOMPARE(e.NumMot, 0);
    QCOMPARE(e.Caracteres, uint8_t(0));
    QCOMPARE(e.TypeExercice, uint8_t(0));
    QVERIFY(!e.Accents);
    QVERIFY(!e.Traits);
    QVERIFY(e.Nom.isEmpty());
    QVERIFY(e.CodeImage.isEmpty());
}

// A state that has been played on comes back to what Init gives a new one, the flags of all
// 21 positions included; the previous word and the two strings have no start value and keep
// theirs.
void TestEtatJeu::initGivesTheStartValues()
{
    EtatJeu neuf;
    neuf.Init();
    EtatJeu e;
    e.Trouvees.fill(true);
    e.NumMot = 7;
    e.NumMotPrecedent = 42;
    e.Nom = "bague";
    e.CodeImage = "BAGUE";
    e.Caracteres = 3;
    e.TypeExercice = 6;
    e.TailleMini = 4;
    e.TailleMaxi = 5;
    e.Accents = false;
    e.Traits = false;
    e.NbErreurs = 9;
    e.NbOublis = 2;
    e.NbAides = 3;
    e.Serie = 4;
    e.ResultatAffiche = true;
    e.ParamValides = true;
    e.Init();
    QCOMPARE(e.NumMotPrecedent, 42);
    QCOMPARE(e.Nom, QByteArray("bague"));
    QCOMPARE(e.CodeImage, QByteArray("BAGUE"));
    neuf.NumMotPrecedent = e.NumMotPrecedent;
    neuf.Nom = e.Nom;
    neuf.CodeImage = e.CodeImage;
    QVERIFY(e == neuf);
}

QTEST_APPLESS_MAIN(TestEtatJeu)
#include "tst_etatjeu.moc"
