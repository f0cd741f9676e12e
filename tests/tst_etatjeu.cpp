#include "game/Tstade.h"

#include <QTest>

#include <type_traits>

// The field widths are what the saved-game arithmetic and the dialog's limits rely on.
static_assert(std::is_same_v<decltype(EtatJeu::Caracteres), uint8_t>);
static_assert(std::is_same_v<decltype(EtatJeu::TypeExercice), uint8_t>);
static_assert(std::is_same_v<decltype(EtatJeu::TailleMini), uint8_t>);
static_assert(std::is_same_v<decltype(EtatJeu::TailleMaxi), uint8_t>);
static_assert(std::is_same_v<decltype(EtatJeu::NumMot), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::NumMotPrecedent), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::NbErreurs), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::NbOublis), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::NbAides), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::Serie), int32_t>);
static_assert(std::is_same_v<decltype(EtatJeu::ZoneTexte.Left), int32_t>);
static_assert(sizeof(EtatJeu::Accents) == 1 && sizeof(EtatJeu::Traits) == 1
              && sizeof(EtatJeu::ResultatAffiche) == 1 && sizeof(EtatJeu::ParamValides) == 1);
// Positions 1 to 21 are addressable as themselves.
static_assert(std::tuple_size_v<decltype(EtatJeu::Trouvees)> == 22);

class TestEtatJeu : public QObject {
    Q_OBJECT

private slots:
    void aNewStateIsEmpty();
    void initGivesTheStartValues();
    void initLeavesFieldsWithoutStartValue();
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

// A state that has been played on comes back to every start value, the flags of all 21
// positions included.
void TestEtatJeu::initGivesTheStartValues()
{
    EtatJeu e;
    e.Trouvees.fill(true);
    e.NumMot = 7;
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
    for (int i = 1; i <= EtatJeu::kTailleNomMax; ++i)
        QVERIFY2(!e.Trouvees[i], qPrintable(QString::number(i)));
    QCOMPARE(e.NumMot, 100);
    QCOMPARE(e.Caracteres, uint8_t(1));
    QCOMPARE(e.TypeExercice, uint8_t(1));
    QCOMPARE(e.TailleMini, uint8_t(1));
    QCOMPARE(e.TailleMaxi, uint8_t(21));
    QVERIFY(e.Accents);
    QVERIFY(e.Traits);
    QCOMPARE(e.NbErreurs, 0);
    QCOMPARE(e.NbOublis, 0);
    QCOMPARE(e.NbAides, 0);
    QCOMPARE(e.Serie, 0);
    QVERIFY(!e.ResultatAffiche);
    QVERIFY(!e.ParamValides);
}

// The previous word and the two strings have no start value.
void TestEtatJeu::initLeavesFieldsWithoutStartValue()
{
    EtatJeu e;
    e.NumMotPrecedent = 42;
    e.Nom = "bague";
    e.CodeImage = "BAGUE";
    e.Init();
    QCOMPARE(e.NumMotPrecedent, 42);
    QCOMPARE(e.Nom, QByteArray("bague"));
    QCOMPARE(e.CodeImage, QByteArray("BAGUE"));
}

QTEST_APPLESS_MAIN(TestEtatJeu)
#include "tst_etatjeu.moc"
