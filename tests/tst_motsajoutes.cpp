// Words adults add, and the lists a child's words are drawn from, in the engine: an added
// word plays with its own picture in every exercise, the draw keeps to a list and its rules,
// and a saved game keeps an added word's index only while the word is there.

#include "FixturesJeu.h"

#include "game/Catalogue.h"
#include "game/FichierParametres.h"
#include "game/Lettrage.h"
#include "game/ListeMots.h"
#include "game/Themes.h"

#include <QSet>
#include <QtTest>

namespace {

QImage carre(QColor couleur)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(couleur);
    return image;
}

const QColor kRouge(200, 20, 30);

// Léa (accented) at 608, Jules at 609, Tom at 650.
QList<MotAjouteJeu> troisMots()
{
    return {{608, cp("léa"), carre(kRouge)},
            {609, cp("jules"), carre(Qt::darkGreen)},
            {650, cp("tom"), carre(Qt::darkBlue)}};
}

int indexDe(const char *nom)
{
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    for (int i = 0; i < catalogue.size(); ++i)
        if (decoupeEntree(catalogue[i]).Nom == cp(nom))
            return i;
    return -1;
}

} // namespace

class TestMotsAjoutes : public QObject {
    Q_OBJECT

private slots:
    void addedWordShowsItsOwnPicture_data();
    void addedWordShowsItsOwnPicture();
    void drawKeepsToTheList_data();
    void drawKeepsToTheList();
    void drawWithoutListIsUnchanged();
    void savedIndexOfAnAddedWord_data();
    void savedIndexOfAnAddedWord();
    void wordThatWentAwayGivesTheFirstWord();
    void choiceResolves_data();
    void choiceResolves();
    void ownWordComesInEveryExercise_data();
    void ownWordComesInEveryExercise();
};

// The word comes with its picture, not from the images folder (there is none here), and is
// played to the end as any word in each exercise and lettering.
void TestMotsAjoutes::addedWordShowsItsOwnPicture_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    for (int ex = 1; ex <= 6; ++ex)
        for (int style = 1; style <= 3; ++style)
            QTest::addRow("exercise %d lettering %d", ex, style) << ex << style;
}

void TestMotsAjoutes::addedWordShowsItsOwnPicture()
{
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    Partie p;
    p.jeu.changeMotsAjoutes(troisMots());
    p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
    p.modifie([&](EtatJeu &e) { e.Caracteres = uint8_t(lettrage); });
    p.modifie([&](EtatJeu &e) { e.NumMot = 608; });
    QVERIFY(!p.jeu.MiseAJourImage());
    QCOMPARE(p.etat.Nom, cp("léa"));
    QVERIFY(p.etat.CodeImage.isEmpty());
    QCOMPARE(p.canevas.image.pixelColor(PlanJeu::kImageX + 10, PlanJeu::kImageY + 10), kRouge);
    QCOMPARE(p.canevas.image.pixelColor(PlanJeu::kImageX + 63, PlanJeu::kImageY + 63), kRouge);

    p.nouveauNom(p.etat.Nom, exercice, lettrage);
    if (exercice == Exercice::Decouverte) {
        QCOMPARE(drapeaux(p.etat), u"111"_qs);
        return;
    }
    const std::vector<Tour> tours = p.joue(cp("léa"));
    QVERIFY(tours.back().motComplet());
    if (exercice >= 5) {
        const Tour bilan = p.jeu.Play(13);
        QVERIFY(bilan.bilan);
        QVERIFY(bilan.bilan->parfait);
    }
}

// Seeded draws within a list: every word drawn is in it and fits the options, never twice in
// a row; a list that leaves fewer than two words gives way to the whole catalogue.
void TestMotsAjoutes::drawKeepsToTheList_data()
{
    QTest::addColumn<QList<int>>("liste");
    QTest::addColumn<bool>("accents");
    QTest::addColumn<QList<int>>("attendus");  // empty: the whole catalogue

    const QList<int> animaux = themesEmbarques().motsDuTheme(u"animaux");
    QTest::newRow("a theme") << animaux << true << animaux;
    QTest::newRow("added words") << QList<int>{608, 609, 650} << true
                                 << QList<int>{608, 609, 650};
    // An own word keeps its accents whatever the options: it was chosen for the child.
    QTest::newRow("added words, no accents") << QList<int>{608, 609, 650} << false
                                             << QList<int>{608, 609, 650};
    QTest::newRow("mixed") << QList<int>{indexDe("chat"), 609} << false
                           << QList<int>{indexDe("chat"), 609};
    QTest::newRow("one word") << QList<int>{608} << true << QList<int>{};
    QTest::newRow("one word twice") << QList<int>{608, 608} << true << QList<int>{};
    QTest::newRow("one word left by the options")
        << QList<int>{indexDe("éléphant"), 609} << false << QList<int>{};
    QTest::newRow("an index that names nothing") << QList<int>{608, 700} << true
                                                 << QList<int>{};
    QTest::newRow("empty list") << QList<int>{} << true << QList<int>{};
}

void TestMotsAjoutes::drawKeepsToTheList()
{
    QFETCH(QList<int>, liste);
    QFETCH(bool, accents);
    QFETCH(QList<int>, attendus);
    Partie p;
    p.jeu.changeMotsAjoutes(troisMots());
    p.jeu.changeListe(liste);
    p.modifie([&](EtatJeu &e) { e.Accents = accents; });
    p.modifie([&](EtatJeu &e) { e.TypeExercice = 3; });
    p.modifie([&](EtatJeu &e) { e.TailleMini = 1; });
    p.modifie([&](EtatJeu &e) { e.TailleMaxi = 21; });
    const QSet<int> permis(attendus.begin(), attendus.end());
    QSet<int> vus;
    int precedent = p.etat.NumMotPrecedent;
    for (int n = 0; n < 2000; ++n) {
        const MotTire tire = *p.jeu.NouveauMot().nouveauMot;
        QVERIFY(tire.numMot != precedent);
        precedent = tire.numMot;
        vus.insert(tire.numMot);
        if (permis.isEmpty())
            QVERIFY2(tire.numMot >= 1 && tire.numMot < kTailleCatalogue,
                     qPrintable(QString::number(tire.numMot)));
        else
            QVERIFY2(permis.contains(tire.numMot), qPrintable(QString::number(tire.numMot)));
        QCOMPARE(tire.nom.isEmpty(), false);
    }
    if (!permis.isEmpty())
        QCOMPARE(vus, permis);
}

// Without a list the draw is the one the game always made: the same seed gives the same words
// with or without added words.
void TestMotsAjoutes::drawWithoutListIsUnchanged()
{
    Partie avant;
    Partie apres;
    apres.jeu.changeMotsAjoutes(troisMots());
    for (int n = 0; n < 50; ++n) {
        const MotTire a = *avant.jeu.NouveauMot().nouveauMot;
        const MotTire b = *apres.jeu.NouveauMot().nouveauMot;
        QCOMPARE(b.numMot, a.numMot);
        QCOMPARE(b.tirages, a.tirages);
    }
}

void TestMotsAjoutes::savedIndexOfAnAddedWord_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<bool>("avecMots");
    QTest::addColumn<int>("lu");
    QTest::addColumn<QByteArray>("reecrit");
    QTest::newRow("added word there") << QByteArray("609") << true << 609 << QByteArray("609");
    QTest::newRow("added word gone") << QByteArray("610") << true << 100 << QByteArray("100");
    QTest::newRow("no added words") << QByteArray("608") << false << 100 << QByteArray("100");
    QTest::newRow("catalogue word") << QByteArray("607") << true << 607 << QByteArray("607");
    QTest::newRow("not digits") << QByteArray("6:9") << true << 100 << QByteArray("100");
}

void TestMotsAjoutes::savedIndexOfAnAddedWord()
{
    QFETCH(QByteArray, index);
    QFETCH(bool, avecMots);
    QFETCH(int, lu);
    QFETCH(QByteArray, reecrit);
    Partie p;
    if (avecMots)
        p.jeu.changeMotsAjoutes(troisMots());
    const QByteArray octets = "13020810" + index + QByteArray(29, '0');
    QCOMPARE(octets.size(), kTailleFichierParametres);
    EtatJeu e = p.etat;
    litParametres(octets, e, [&p](int32_t i) { return p.jeu.regles().motExiste(i); });
    QCOMPARE(e.NumMot, lu);
    QCOMPARE(ecritParametres(e).mid(8, 3), reecrit);
}

// An added word removed while it is in play: the game goes on with the first start's word.
void TestMotsAjoutes::wordThatWentAwayGivesTheFirstWord()
{
    Partie p;
    p.jeu.changeMotsAjoutes(troisMots());
    p.modifie([&](EtatJeu &e) { e.NumMot = 650; });
    p.jeu.changeMotsAjoutes({});
    p.jeu.MiseAJourImage();
    QCOMPARE(p.etat.NumMot, EtatJeu::kMotDeDepart);
    QCOMPARE(p.etat.Nom, decoupeEntree(catalogueEmbarque()[EtatJeu::kMotDeDepart]).Nom);
}

void TestMotsAjoutes::choiceResolves_data()
{
    QTest::addColumn<ChoixMots>("choix");
    QTest::addColumn<QList<int>>("attendus");
    const Themes &t = themesEmbarques();
    QList<int> deuxThemes = t.motsDuTheme(u"animaux") + t.motsDuTheme(u"fruits");
    std::sort(deuxThemes.begin(), deuxThemes.end());
    deuxThemes.erase(std::unique(deuxThemes.begin(), deuxThemes.end()), deuxThemes.end());
    QTest::newRow("everything") << ChoixMots{true, {u"animaux"_qs}, true, {5}} << QList<int>{};
    QTest::newRow("two themes") << ChoixMots{false, {u"animaux"_qs, u"fruits"_qs}, false, {}}
                                << deuxThemes;
    QTest::newRow("own words") << ChoixMots{false, {}, true, {}} << QList<int>{608, 650};
    QTest::newRow("ticked, with ones that name nothing")
        << ChoixMots{false, {u"inconnu"_qs}, false, {0, 12, 12, 609, 650, 608, 1000, -3}}
        << QList<int>{12, 608, 650};
    QTest::newRow("nothing") << ChoixMots{false, {}, false, {}} << QList<int>{};
}

void TestMotsAjoutes::choiceResolves()
{
    QFETCH(ChoixMots, choix);
    QFETCH(QList<int>, attendus);
    QCOMPARE(resoudsChoix(choix, themesEmbarques(), {608, 650}), attendus);
}

// Léa's list, her own word "léa" with chat and coq, in each exercise and lettering, accents
// allowed or not: "léa" comes about a third of the draws. In the first steps, which teach no
// accent, its é is given from the start as a hyphen is, so "a" finishes it.
void TestMotsAjoutes::ownWordComesInEveryExercise_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<bool>("accents");
    for (int exercice = 1; exercice <= 6; ++exercice)
        for (int lettrage = 1; lettrage <= 3; ++lettrage)
            for (const bool accents : {true, false})
                QTest::addRow("exercise %d, lettering %d%s", exercice, lettrage,
                              accents ? "" : ", no accents")
                    << exercice << lettrage << accents;
}

void TestMotsAjoutes::ownWordComesInEveryExercise()
{
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    QFETCH(bool, accents);
    Partie p;
    p.jeu.changeMotsAjoutes(troisMots());
    p.jeu.changeListe({608, indexDe("chat"), indexDe("coq")});
    p.modifie([&](EtatJeu &e) {
        e.TypeExercice = uint8_t(exercice);
        e.Caracteres = uint8_t(lettrage);
        e.Accents = accents;
        e.TailleMini = 1;
        e.TailleMaxi = 21;
    });
    QCOMPARE(p.jeu.regles().jouables().size(), 3);
    int lea = 0;
    for (int i = 0; i < 30; ++i) {
        const Tour t = p.jeu.NouveauMot();
        if (t.nouveauMot->numMot != 608)
            continue;
        ++lea;
        QCOMPARE(p.etat.Nom, cp("léa"));
        if (exercice == 2) {
            QVERIFY(p.etat.Trouvees[1] && p.etat.Trouvees[2] && !p.etat.Trouvees[3]);
            QVERIFY(p.jeu.Play('a').motComplet());
        }
    }
    QVERIFY2(lea >= 5, qPrintable(QString::number(lea)));
}

QTEST_GUILESS_MAIN(TestMotsAjoutes)
#include "tst_motsajoutes.moc"
