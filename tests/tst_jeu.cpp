#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Jeu.h"
#include "Fixtures.h"
#include "FixturesJeu.h"

#include <QTest>

#include <set>

// Readable failures of whole assessments.
char *toString(const Bilan &b)
{
    QStringList cases;
    for (Icone i : b.cases)
        cases << QString::number(int(i));
    return qstrdup(qPrintable(
        QStringLiteral("parfait %1, nombres %2 %3 %4 %5, cases %6, milieu %7, serie %8")
                                  .arg(b.parfait)
                                  .arg(b.nombres[0])
                                  .arg(b.nombres[1])
                                  .arg(b.nombres[2])
                                  .arg(b.nombres[3])
                                  .arg(cases.join(' '))
                                  .arg(int(b.milieu))
                                  .arg(b.serie)));
}

Q_DECLARE_METATYPE(Bilan)

namespace {

// The draws alone, without a play area or pictures.
struct Tirage {
    EtatJeu etat;
    Regles regles{etat};

    Tirage()
    {
        etat.Init();
        uint32_t graine = 1;
        regles.setSourceGraine([graine]() mutable { return graine++; });
    }
    // The rules work on this state directly.
    template <typename F> void modifie(F &&change) { change(etat); }
};

// A perfect "bol" with the series it leaves: its number of rosettes unless given.
Bilan bolParfait(int rosettes, Icone milieu = Icone::Aucune, int serie = -1)
{
    Bilan b = parfait(rosettes, milieu);
    b.serie = serie < 0 ? rosettes : serie;
    return b;
}

} // namespace

// The rules: what each key, new word and assessment does to the game state, read from the
// outcomes the operations return. What is drawn of them is checked in tst_dessinjeu.
class TestJeu : public QObject {
    Q_OBJECT

private slots:
    void keysShowLetters_data();
    void keysShowLetters();
    void keyOutcome_data();
    void keyOutcome();
    void separatorsShowFromTheStart_data();
    void separatorsShowFromTheStart();
    void eachCallRepaintsOnce();
    void turnOfEachCommand_data();
    void turnOfEachCommand();
    void settingsChangedAsTheDialogDidBefore_data();
    void settingsChangedAsTheDialogDidBefore();
    void commandsOnTheGameReturnTheirTurn_data();
    void commandsOnTheGameReturnTheirTurn();
    void temporariesGivenToTheGameAreKept();
    void wordCompleteIsTold();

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
// the counters.
void TestJeu::keysShowLetters_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("touches");
    QTest::addColumn<QString>("drapeaux");
    QTest::addColumn<int>("aides");
    QTest::addColumn<int>("erreurs");

    const QByteArray abeille("abeille");
    QTest::newRow("abeille ex3 eee") << abeille << 3 << 1 << QByteArray("eee") << "0010001" << 0
                                     << 0;
    QTest::newRow("abeille ex4 bab") << abeille << 4 << 1 << QByteArray("bab") << "1100000" << 0
                                     << 0;
    QTest::newRow("abeille ex5 bab") << abeille << 5 << 1 << QByteArray("bab") << "1100000" << 0
                                     << 1;
    QTest::newRow("abeille ex4 a later letter first")
        << abeille << 4 << 1 << QByteArray("ea") << "1000000" << 0 << 0;
    QTest::newRow("fenêtre ex3 style 1") << cp("fenêtre") << 3 << 1 << cp("eeê") << "0101001"
                                         << 0 << 0;
    QTest::newRow("fenêtre ex3 style 3") << cp("fenêtre") << 3 << 3 << cp("eee") << "0101001"
                                         << 0 << 0;
    QTest::newRow("fenêtre style 3 own key") << cp("fenêtre") << 3 << 3 << cp("ê") << "0001000"
                                             << 0 << 0;
    QTest::newRow("éléphant style 1") << cp("éléphant") << 3 << 1 << cp("eéé") << "10100000"
                                      << 0 << 0;
    QTest::newRow("plain letter not shown by an accented key")
        << abeille << 3 << 1 << cp("éà") << "0000000" << 0 << 0;
    QTest::newRow("ex2 one letter stays hidden") << QByteArray("b") << 2 << 1 << QByteArray()
                                                 << "0" << 0 << 0;
    QTest::newRow("ex2 first letter shown") << QByteArray("os") << 2 << 1 << QByteArray() << "10"
                                            << 0 << 0;
    QTest::newRow("ex2 any order") << QByteArray("bague") << 2 << 1 << QByteArray("eu") << "10011"
                                   << 0 << 0;
    QTest::newRow("answer twice") << abeille << 3 << 1 << QByteArray("\x1b\x1b") << "1100000"
                                  << 2 << 0;
    QTest::newRow("answer with nothing hidden") << QByteArray("bol") << 3 << 1
                                                << QByteArray("bol\x1b") << "111" << 0 << 0;
    QTest::newRow("answer in ex1 never counts") << QByteArray("bol") << 1 << 1
                                                << QByteArray("\x1b") << "111" << 0 << 0;
    QTest::newRow("@ in ex1 hides for one drawing") << QByteArray("bol") << 1 << 1
                                                    << QByteArray("@") << "000" << 0 << 0;
    QTest::newRow("@ in ex1 then a key shows all") << QByteArray("bol") << 1 << 1
                                                   << QByteArray("@x") << "111" << 0 << 0;
    QTest::newRow("@ in ex4 hides again") << QByteArray("arc en ciel") << 4 << 1
                                          << QByteArray("ar@") << "00010010000" << 0 << 0;
    QTest::newRow("@ in ex5 counts nothing") << abeille << 5 << 1 << QByteArray("a@") << "0000000"
                                             << 0 << 0;
    QTest::newRow("# in ex5 counts nothing") << abeille << 5 << 1 << QByteArray("a#")
                                             << "1000000" << 0 << 0;
    QTest::newRow("# in ex1") << QByteArray("bol") << 1 << 1 << QByteArray("#") << "111" << 0 << 0;
    QTest::newRow("# in ex4") << QByteArray("bol") << 4 << 1 << QByteArray("b#") << "100" << 0
                              << 0;
    QTest::newRow("escape in ex5 is no error") << QByteArray("bol") << 5 << 1
                                               << QByteArray("\x1b") << "100" << 1 << 0;
    QTest::newRow("keys after the word is complete")
        << QByteArray("bol") << 5 << 1 << QByteArray("bolbx") << "111" << 0 << 2;
    QTest::newRow("typed apostrophe is an error") << cp("jeu d'échecs") << 5 << 1
                                                  << QByteArray("'-") << "000101000000" << 0 << 2;
    QTest::newRow("wrong keys in ex3 are not counted")
        << abeille << 3 << 1 << QByteArray("xyz") << "0000000" << 0 << 0;
    // The second comparison: a key equal to an internal code shows the accented letter.
    QTest::newRow("internal 127 style 1") << cp("âne") << 3 << 1 << QByteArray("\x7f") << "100"
                                          << 0 << 0;
    QTest::newRow("internal 127 style 2") << cp("âne") << 3 << 2 << QByteArray("\x7f") << "100"
                                          << 0 << 0;
    QTest::newRow("internal 127 style 3") << cp("âne") << 3 << 3 << QByteArray("\x7f") << "000"
                                          << 0 << 0;
    QTest::newRow("internal 140 style 1") << cp("garçon") << 3 << 1 << QByteArray("\x8c")
                                          << "000100" << 0 << 0;
    QTest::newRow("internal 129 style 2") << cp("dé") << 3 << 2 << QByteArray("\x81") << "01" << 0
                                          << 0;
    QTest::newRow("style 3 plain key shows ç") << cp("garçon") << 3 << 3 << QByteArray("c")
                                               << "000100" << 0 << 0;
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

    Partie p;
    p.nouveauNom(nom, exercice, style);
    for (char t : touches)
        p.jeu.MiseAJourNom(t);
    QCOMPARE(::drapeaux(p.etat), drapeaux);
    QCOMPARE(p.etat.NbAides, aides);
    QCOMPARE(p.etat.NbErreurs, erreurs);
}

// What one key does, after the keys before it: the positions it shows, whether the key showed
// a letter, gave one away or counted as an error, and whether the word is now complete.
void TestJeu::keyOutcome_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("touche");
    QTest::addColumn<QString>("nouvelles");
    QTest::addColumn<bool>("montree");
    QTest::addColumn<bool>("aide");
    QTest::addColumn<bool>("erreur");
    QTest::addColumn<bool>("complet");
    QTest::addColumn<bool>("devenu");
    const QByteArray abeille("abeille"), bol("bol");
    QTest::newRow("the first e") << abeille << 3 << QByteArray() << QByteArray("e") << "0010000"
                                 << true << false << false << false << false;
    QTest::newRow("the second e") << abeille << 3 << QByteArray("e") << QByteArray("e")
                                  << "0000001" << true << false << false << false << false;
    QTest::newRow("ex4 not the leftmost") << abeille << 4 << QByteArray() << QByteArray("e")
                                          << "0000000" << false << false << false << false
                                          << false;
    QTest::newRow("ex5 wrong key") << abeille << 5 << QByteArray() << QByteArray("x") << "0000000"
                                   << false << false << true << false << false;
    QTest::newRow("answer") << abeille << 3 << QByteArray() << QByteArray("\x1b") << "1000000"
                            << false << true << false << false << false;
    QTest::newRow("last letter by a key") << bol << 5 << QByteArray("bo") << QByteArray("l")
                                          << "001" << true << false << false << true << true;
    QTest::newRow("last letter by the answer") << bol << 4 << QByteArray("bo")
                                               << QByteArray("\x1b") << "001" << false << true
                                               << false << true << true;
    QTest::newRow("a key once complete") << bol << 5 << QByteArray("bol") << QByteArray("b")
                                         << "000" << false << false << true << true << false;
    QTest::newRow("answer once complete") << bol << 5 << QByteArray("bol") << QByteArray("\x1b")
                                          << "000" << false << false << false << true << false;
    QTest::newRow("ex1 complete from the start") << bol << 1 << QByteArray() << QByteArray("b")
                                                 << "000" << false << false << false << true
                                                 << false;
    QTest::newRow("ex1 shown again after @") << bol << 1 << QByteArray("@") << QByteArray("x")
                                             << "111" << false << false << false << true
                                             << false;
    QTest::newRow("@ hides") << bol << 3 << QByteArray("bo") << QByteArray("@") << "000" << false
                             << false << false << false << false;
    QTest::newRow("# redraws") << bol << 5 << QByteArray("b") << QByteArray("#") << "000"
                               << false << false << false << false << false;
    QTest::newRow("ex2 one letter") << QByteArray("b") << 2 << QByteArray() << QByteArray("b")
                                    << "1" << true << false << false << true << true;
}

void TestJeu::keyOutcome()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, exercice);
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, touche);
    QFETCH(QString, nouvelles);
    QFETCH(bool, montree);
    QFETCH(bool, aide);
    QFETCH(bool, erreur);
    QFETCH(bool, complet);
    QFETCH(bool, devenu);
    Partie p;
    p.nouveauNom(nom, exercice);
    p.tape(avant);
    const ResultatNom r = p.tape(touche);
    QString lues;
    for (int i = 1; i <= nom.size(); ++i)
        lues += r.nouvelles[i] ? '1' : '0';
    QCOMPARE(lues, nouvelles);
    QCOMPARE(r.nouvelles.count(), size_t(nouvelles.count('1')));
    QCOMPARE(r.lettreMontree, montree);
    QCOMPARE(r.aide, aide);
    QCOMPARE(r.erreur, erreur);
    QCOMPARE(r.complet, complet);
    QCOMPARE(r.devenuComplet(), devenu);
}

// Spaces, apostrophes and hyphens are shown from the first drawing, with or without dashes,
// and count as nothing.
void TestJeu::separatorsShowFromTheStart_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<bool>("traits");
    QTest::addColumn<QString>("drapeaux");
    QTest::newRow("arc en ciel, dashes") << QByteArray("arc en ciel") << 3 << true
                                         << "00010010000";
    QTest::newRow("arc en ciel, no dashes") << QByteArray("arc en ciel") << 3 << false
                                            << "00010010000";
    QTest::newRow("jeu d'échecs") << cp("jeu d'échecs") << 4 << true << "000101000000";
    QTest::newRow("camion-citerne") << QByteArray("camion-citerne") << 5 << false
                                    << "00000010000000";
    QTest::newRow("ex2 first letter too") << QByteArray("pull-over") << 2 << false
                                          << "100010000";
}

void TestJeu::separatorsShowFromTheStart()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, exercice);
    QFETCH(bool, traits);
    QFETCH(QString, drapeaux);
    Partie p;
    const ResultatNom r = p.nouveauNom(nom, exercice, 1, traits);
    QCOMPARE(::drapeaux(p.etat), drapeaux);
    QVERIFY(!r.lettreMontree && !r.erreur && !r.aide && !r.complet);
    QCOMPARE(p.etat.NbAides + p.etat.NbErreurs, 0);
}

// Each key asks for one repaint, of the name's cells alone: "bol" is three cells centred on
// the row.
void TestJeu::eachCallRepaintsOnce()
{
    Partie p;
    p.nouveauNom("bol", 3);
    p.repaints.clear();
    for (char t : QByteArray("xb\x1b#@"))
        p.jeu.MiseAJourNom(t);
    QCOMPARE(p.repaints, std::vector<QRect>(5, QRect(148, 150, 36, 29)));
}

// What a turn tells, as words: what the key did to the letters, the assessment, the result
// line cleared, a new word, a picture that could not be read.
QString resume(const Tour &t)
{
    QStringList mots;
    if (t.bilan)
        mots << (t.bilan->parfait ? "bilan:parfait" : "bilan:imparfait");
    if (t.resultatEfface)
        mots << "efface";
    if (t.nouveauMot)
        mots << "mot";
    if (t.imageIllisible)
        mots << "image";
    if (t.nom) {
        mots << "nom";
        if (t.nom->lettreMontree)
            mots << "lettre";
        if (t.nom->aide)
            mots << "aide";
        if (t.nom->erreur)
            mots << "erreur";
        if (t.motComplet())
            mots << "complet";
    }
    return mots.join(' ');
}

// Each command in each exercise and state of the word "bol", and the turn it returns: "fresh"
// as laid out, "last" with only its l hidden, "complete" with every letter shown, "assessed"
// once Enter has shown how it went.
void TestJeu::turnOfEachCommand_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<QString>("etat");
    QTest::addColumn<char>("touche");
    QTest::addColumn<QString>("tour");
    const char entree = 13, aide = 27;
    struct Ligne {
        int exercice;
        const char *etat;
        char touche;
        const char *tour;
    };
    const Ligne lignes[] = {
        {1, "fresh", 'b', "nom"},
        {1, "fresh", aide, "nom"},
        {1, "fresh", entree, "mot nom"},
        {2, "fresh", 'o', "nom lettre"},
        {3, "fresh", 'l', "nom lettre"},
        {3, "fresh", 'x', "nom"},
        {3, "last", 'l', "nom lettre complet"},
        {3, "last", aide, "nom aide complet"},
        {3, "complete", 'b', "nom"},
        {3, "fresh", entree, "mot nom"},
        {4, "fresh", 'l', "nom"},
        {4, "fresh", 'b', "nom lettre"},
        {4, "last", entree, "mot nom"},
        {5, "fresh", 'x', "nom erreur"},
        {5, "fresh", 'l', "nom erreur"},
        {5, "fresh", aide, "nom aide"},
        {5, "last", 'l', "nom lettre complet"},
        {5, "complete", 'b', "nom erreur"},
        {5, "fresh", entree, "bilan:imparfait"},
        {5, "complete", entree, "bilan:parfait"},
        {5, "assessed", entree, "efface mot nom"},
        {6, "complete", entree, "bilan:parfait"},
        {6, "assessed", entree, "efface mot nom"},
        {5, "fresh", ' ', ""},
        {1, "fresh", ' ', ""},
    };
    for (const Ligne &l : lignes) {
        const QByteArray touche = l.touche == entree ? "Enter"
                                  : l.touche == aide ? "hint"
                                                     : QByteArray(1, l.touche);
        QTest::addRow("ex%d %s %s", l.exercice, l.etat, touche.constData())
            << l.exercice << QString::fromLatin1(l.etat) << l.touche
            << QString::fromLatin1(l.tour);
    }
}

void TestJeu::turnOfEachCommand()
{
    QFETCH(int, exercice);
    QFETCH(QString, etat);
    QFETCH(char, touche);
    QFETCH(QString, tour);
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    p.modifie([&](EtatJeu &e) { e.NumMot = 50; });
    p.nouveauNom("bol", exercice);
    if (etat == "last")
        p.joue(exercice == 2 ? "o" : "bo");
    if (etat == "complete" || etat == "assessed")
        p.joue(exercice == 2 ? "ol" : "bol");
    if (etat == "assessed")
        QVERIFY(p.jeu.Jeu_Suivant().bilan);
    const Tour t = touche == 27 ? p.jeu.Reponse()
                   : touche == 13 ? p.jeu.Jeu_Suivant()
                                  : p.jeu.Play(touche);
    QCOMPARE(resume(t), tour);
    QCOMPARE(t.touche, uint8_t(touche));
    // The same key through Play gives the same turn: Enter and the answer key are commands.
    if (touche == 13 || touche == 27) {
        Partie q;
        q.modifie([&](EtatJeu &e) { e.NumMot = 50; });
        q.nouveauNom("bol", exercice);
        if (etat == "last")
            q.joue(exercice == 2 ? "o" : "bo");
        if (etat == "complete" || etat == "assessed")
            q.joue(exercice == 2 ? "ol" : "bol");
        if (etat == "assessed")
            q.jeu.Play(13);
        QCOMPARE(q.jeu.Play(touche), t);
    }
}

namespace {

// "bol" (entry 50) in play in the exercise, as the row's moment has it: "between" words (just
// laid out), "mid-word" (its b typed), "assessed" (typed whole, then Enter showed how it went).
void prepareBol(Partie &p, int exercice, const QString &moment)
{
    p.modifie([](EtatJeu &e) { e.NumMot = 50; });
    p.jeu.MiseAJourImage();
    p.nouveauNom("bol", exercice);
    if (moment == "mid-word")
        p.joue("b");
    if (moment == "assessed") {
        p.joue("bol");
        p.jeu.Jeu_Suivant();
    }
}

} // namespace

// New settings through the command leave the same state and play area as the dialog's OK left
// when it wrote the state itself and the window cleared the result line and redrew the name;
// the next words, on the same seeds, are the same too.
void TestJeu::settingsChangedAsTheDialogDidBefore_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("nouvelExercice");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<bool>("traits");
    QTest::newRow("between words, to capitals") << 3 << "between" << 3 << 3 << true;
    QTest::newRow("between words, to the graded") << 3 << "between" << 5 << 1 << false;
    QTest::newRow("mid-word, to print") << 4 << "mid-word" << 4 << 2 << true;
    QTest::newRow("mid-word, to discovery") << 5 << "mid-word" << 1 << 1 << true;
    QTest::newRow("at an assessment, to warm-up") << 5 << "assessed" << 3 << 2 << false;
    QTest::newRow("at an assessment, to the challenge") << 5 << "assessed" << 6 << 3 << true;
}

void TestJeu::settingsChangedAsTheDialogDidBefore()
{
    QFETCH(int, exercice);
    QFETCH(QString, moment);
    QFETCH(int, nouvelExercice);
    QFETCH(int, lettrage);
    QFETCH(bool, traits);
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p, avant;
    prepareBol(p, exercice, moment);
    prepareBol(avant, exercice, moment);
    ReglagesEnfant r = p.jeu.reglages();
    r.TypeExercice = uint8_t(nouvelExercice);
    r.Caracteres = uint8_t(lettrage);
    r.Traits = traits;
    r.TailleMini = 2;
    r.TailleMaxi = 8;

    const Tour t = p.jeu.changeReglages(r);
    // As it was done: the dialog wrote the state, then the window cleared and redrew.
    avant.modifie([&](EtatJeu &e) {
        r.appliqueA(e);
        e.ParamValides = true;
    });
    avant.jeu.Efface();
    const ResultatNom nom = avant.jeu.MiseAJourNom(char(Regles::kRedessine));

    QVERIFY(t.reglagesChanges && t.resultatEfface && !t.partieReprise && !t.listeChangee);
    QVERIFY(!t.nouveauMot && !t.bilan && t.changeLeJeu());
    QCOMPARE(t.nom, std::optional<ResultatNom>(nom));
    QCOMPARE(p.etat, avant.etat);
    QCOMPARE(p.jeu.reglages(), r);
    QCOMPARE(p.canevas.image, avant.canevas.image);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(p.jeu.Jeu_Suivant(), avant.jeu.Jeu_Suivant());
        QCOMPARE(p.etat, avant.etat);
        QCOMPARE(p.canevas.image, avant.canevas.image);
    }
}

// The commands on the game itself, each with the turn it returns and the state it leaves:
// settings cancelled, a saved game taken up (read or not), the added words and the child's list
// changed while a word is in play.
void TestJeu::commandsOnTheGameReturnTheirTurn_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("moment");
    for (const char *moment : {"between", "mid-word", "assessed"}) {
        for (const char *commande : {"cancel", "take up", "take up unread", "list",
                                     "own words", "own word in play removed"})
            QTest::addRow("%s, %s", commande, moment) << QString::fromLatin1(commande)
                                                       << QString::fromLatin1(moment);
    }
}

namespace {

// Another child's game taken up, read or unread: "canard" in exercise 4 with its c found, in
// capitals, and that child's options; drawn anew.
void reprendUneAutrePartie(Partie &p, bool lue, const QImage &aire)
{
    EtatJeu autre;
    autre.Init();
    autre.NumMot = 100;
    autre.TypeExercice = 4;
    autre.Caracteres = 3;
    autre.Trouvees[1] = true;
    ReglagesEnfant options;
    options.direLesLettres = true;
    options.lettresEcran = 2;
    const Tour t = p.jeu.reprendsPartie(autre, lue, options);
    QVERIFY(t.partieReprise && t.changeLeJeu() && !t.reglagesChanges && !t.nouveauMot);
    QCOMPARE(t.partieIllisible, !lue);
    QVERIFY(t.nom && !t.nom->complet && !t.imageIllisible);
    QCOMPARE(p.etat.Nom, QByteArray("canard"));
    QCOMPARE(p.etat.NumMotPrecedent, 100);
    QVERIFY(p.etat.Trouvees[1] && !p.etat.Trouvees[2]);
    QCOMPARE(p.jeu.reglages().lettresEcran, uint8_t(2));
    QVERIFY(p.jeu.reglages().direLesLettres);
    QVERIFY(p.canevas.image != aire);
}

// A new list (or new own words): the word in play stays as it is; the list acts from the next
// word.
void changeLaListe(Partie &p, bool liste, const QList<MotAjouteJeu> &ajoutes,
                   const EtatJeu &avant, const QImage &aire)
{
    const Tour t = liste ? p.jeu.changeListe({386, 577}) : p.jeu.changeMotsAjoutes(ajoutes);
    QCOMPARE(t.listeChangee, true);
    QVERIFY(!t.nouveauMot && !t.nom && !t.reglagesChanges && !t.partieReprise);
    QCOMPARE(p.etat, avant);
    QCOMPARE(p.canevas.image, aire);
    if (liste) {
        p.modifie([](EtatJeu &e) { e.TailleMini = 1; });
        for (int i = 0; i < 4; ++i) {
            const Tour suivant = p.jeu.Jeu_Suivant();
            if (suivant.nouveauMot)
                QVERIFY(p.etat.NumMot == 386 || p.etat.NumMot == 577);
        }
    }
}

} // namespace

void TestJeu::commandsOnTheGameReturnTheirTurn()
{
    QFETCH(QString, commande);
    QFETCH(QString, moment);
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    Partie p;
    const QList<MotAjouteJeu> ajoutes = {{608, "papa", QImage(64, 64, QImage::Format_RGB32)}};
    if (commande == "own word in play removed") {
        p.jeu.changeMotsAjoutes(ajoutes);
        p.modifie([](EtatJeu &e) { e.NumMot = 608; });
        p.jeu.MiseAJourImage();
        p.nouveauNom("papa", 5);
        if (moment != "between")
            p.joue("p");
    } else {
        prepareBol(p, 5, moment);
    }
    const EtatJeu avant = p.etat;
    const QImage aire = p.canevas.image;
    Tour t;
    if (commande == "cancel") {
        t = p.jeu.annuleReglages();
        QCOMPARE(t, Tour{});
        EtatJeu attendu = avant;
        attendu.ParamValides = false;
        QCOMPARE(p.etat, attendu);
        QCOMPARE(p.canevas.image, aire);
    } else if (commande.startsWith("take up")) {
        reprendUneAutrePartie(p, commande == "take up", aire);
    } else if (commande == "own word in play removed") {
        t = p.jeu.changeMotsAjoutes({});
        QCOMPARE(t.listeChangee, true);
        QVERIFY(!t.nouveauMot);
        // The word goes when the child's words are set again: a new one is drawn then.
        t = p.jeu.changeListe({});
        QVERIFY(t.listeChangee && t.nouveauMot && t.nom);
        QVERIFY(p.etat.NumMot < 608);
        QCOMPARE(p.etat.NbErreurs + p.etat.NbAides, 0);
    } else {
        changeLaListe(p, commande == "list", ajoutes, avant, aire);
    }
}

// Arguments given as temporaries are the game's own: a catalogue and pictures made for the
// call and gone after it still serve every draw and drawing (a sanitizer build sees a
// dangling one).
void TestJeu::temporariesGivenToTheGameAreKept()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    EtatJeu etat;
    etat.Init();
    Canevas canevas;
    canevas.image = QImage(331, 255, QImage::Format_RGB32);
    canevas.image.fill(kAqua);
    Jeu jeu(canevas, {}, graphismesTemoins(),
            QList<QByteArray>(catalogueEmbarque().begin(), catalogueEmbarque().end()));
    Regles regles(etat, QList<QByteArray>(catalogueEmbarque().begin(), catalogueEmbarque().end()));
    for (int i = 0; i < 5; ++i) {
        const Tour t = jeu.Jeu_Suivant();
        QVERIFY(t.nouveauMot && !t.imageIllisible);
        QCOMPARE(jeu.etat().Nom, decoupeEntree(catalogueEmbarque()[jeu.etat().NumMot]).Nom);
        QVERIFY(jeu.Play(char(jeu.etat().Nom[0])).nom);
        QVERIFY(regles.tireMot().numMot > 0);
    }
}

// The turn says "word complete" once, when the last hidden letter is shown by a key or by the
// answer command; a word shown from the start is never completed.
void TestJeu::wordCompleteIsTold()
{
    Partie p;
    p.nouveauNom("bol", 5);
    for (const Tour &t : p.joue("bo"))
        QVERIFY(!t.motComplet());
    QVERIFY(p.jeu.Play('L').motComplet());
    QVERIFY(!p.jeu.Play('l').motComplet());
    QVERIFY(!p.jeu.Reponse().motComplet());

    p.nouveauNom("os", 4);
    QVERIFY(!p.jeu.Reponse().motComplet());
    QVERIFY(p.jeu.Reponse().motComplet());

    p.nouveauNom("bol", 1);
    QVERIFY(!p.jeu.Reponse().motComplet());
    QVERIFY(!p.jeu.Play('b').motComplet());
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
    Tirage p;
    p.modifie([&](EtatJeu &e) { e.TailleMini = uint8_t(mini); });
    p.modifie([&](EtatJeu &e) { e.TailleMaxi = uint8_t(maxi); });
    p.modifie([&](EtatJeu &e) { e.Accents = accents; });
    p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
    p.modifie([&](EtatJeu &e) { e.Caracteres = uint8_t(style); });
    std::set<int> vus;
    const QByteArray accentues = cp("àâéêëèîïôöûüùç");
    for (int n = 0; n < 300; ++n) {
        const int avant = p.etat.NumMot;
        const MotTire mot = p.regles.tireMot();
        const EtatJeu &e = p.etat;
        QCOMPARE(mot.numMot, e.NumMot);
        QCOMPARE(mot.nom, e.Nom);
        QVERIFY(e.NumMot >= 1 && e.NumMot <= 607);
        QVERIFY(e.NumMot != avant);
        QCOMPARE(e.NumMotPrecedent, e.NumMot);
        QVERIFY(e.Nom.size() >= mini && e.Nom.size() <= maxi);
        if (!accents || exercice == 2) {
            for (char c : accentues)
                QVERIFY2(!e.Nom.contains(c), e.Nom.constData());
        }
        if (style != 3)
            QVERIFY(e.NumMot != Regles::kMinitel && e.NumMot != Regles::kTourEiffel);
        vus.insert(e.NumMot);
    }
    QVERIFY2(int(vus.size()) >= differents, qPrintable(QString::number(vus.size())));
    if (style == 3 && mini == 7 && maxi == 7)
        QVERIFY(vus.count(Regles::kMinitel));
    if (style == 3 && mini == 11)
        QVERIFY(vus.count(Regles::kTourEiffel));
    if (maxi == 21 && mini == 12)
        QVERIFY(vus.count(446));
}

// With two-letter names and no accents only "os" and "un" fit, so they alternate; with
// accents "dé" joins them, except in exercise 2.
void TestJeu::twoOnlyWordsAlternate()
{
    Tirage p;
    p.modifie([&](EtatJeu &e) { e.TailleMini = p.etat.TailleMaxi = 2; });
    p.modifie([&](EtatJeu &e) { e.Accents = false; });
    p.modifie([&](EtatJeu &e) { e.TypeExercice = 3; });
    p.regles.tireMot();
    for (int n = 0; n < 20; ++n) {
        const int avant = p.etat.NumMot;
        p.regles.tireMot();
        QCOMPARE(p.etat.NumMot, avant == 386 ? 577 : 386);
    }
    std::set<int> vus;
    p.modifie([&](EtatJeu &e) { e.Accents = true; });
    for (int n = 0; n < 60; ++n) {
        p.regles.tireMot();
        vus.insert(p.etat.NumMot);
    }
    QCOMPARE(vus, (std::set<int>{186, 386, 577}));
    vus.clear();
    p.modifie([&](EtatJeu &e) { e.TypeExercice = 2; });
    for (int n = 0; n < 60; ++n) {
        p.regles.tireMot();
        vus.insert(p.etat.NumMot);
    }
    QCOMPARE(vus, (std::set<int>{386, 577}));
}

// When no entry fits, the 30000th draw stands.
void TestJeu::drawLimitWhenNothingFits()
{
    Tirage p;
    p.modifie([&](EtatJeu &e) { e.TailleMini = p.etat.TailleMaxi = 21; });
    p.modifie([&](EtatJeu &e) { e.NumMotPrecedent = 446; });
    QCOMPARE(p.regles.tireMot().tirages, 30000);
    QCOMPARE(p.regles.derniersTirages(), 30000);
    QVERIFY(p.regles.tireMot().tirages < 30000);
    QCOMPARE(p.etat.NumMot, 446);
}

// A new word clears the assessment flag and the per-word counters, is laid out with every
// letter shown in exercise 1 and every letter hidden otherwise, and is told once laid out.
void TestJeu::newWordLaysOutTheName()
{
    DossierJeu dossier;
    dossier.ajouteToutesLesImages();
    for (int exercice : {1, 3, 5}) {
        Partie p;
        p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
        p.modifie([&](EtatJeu &e) { e.ResultatAffiche = true; });
        p.modifie([&](EtatJeu &e) { e.NbAides = 3; });
        p.modifie([&](EtatJeu &e) { e.NbErreurs = 4; });
        p.modifie([&](EtatJeu &e) { e.Serie = 2; });
        const Tour tour = p.jeu.NouveauMot();
        QVERIFY(tour.nouveauMot);
        const MotTire mot = *tour.nouveauMot;
        QCOMPARE(mot, (MotTire{p.etat.NumMot, p.etat.Nom, p.jeu.regles().derniersTirages()}));
        QCOMPARE(p.etat.Nom, decoupeEntree(catalogueEmbarque()[mot.numMot]).Nom);
        QVERIFY(!tour.imageIllisible && !tour.bilan && !tour.resultatEfface);
        QVERIFY(tour.nom && !tour.motComplet());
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
    QCOMPARE(p.jeu.Play('B').touche, uint8_t('b'));
    QCOMPARE(drapeaux(p.etat), QStringLiteral("10000"));
    p.repaints.clear();
    Tour espace;
    espace.touche = ' ';
    QCOMPARE(p.jeu.Play(' '), espace);
    QVERIFY(p.repaints.empty());
    QCOMPARE(p.etat.NbErreurs, 0);
    p.jeu.Play(27);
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
        const char grande = versCp1252(majuscule).at(0);
        // In exercise 5 only the leftmost hidden letter shows: the x first. The error is told
        // with the letter it was typed in place of.
        const Tour erreur = p.jeu.Play(grande);
        QCOMPARE(erreur.touche, uint8_t(petite.at(0)));
        QVERIFY(erreur.nom && erreur.nom->erreur);
        QCOMPARE(erreur.nom->attendue, uint8_t('x'));
        p.jeu.Play('x');
        const Tour juste = p.jeu.Play(grande);
        QVERIFY(juste.nom && juste.nom->lettreMontree && juste.motComplet());
        QCOMPARE(drapeaux(p.etat), QStringLiteral("11"));
        QCOMPARE(p.etat.NbErreurs, 1);
    }
    // Signs are not letters and stay as they are.
    Partie p;
    for (uint8_t signe : {uint8_t(0xD7), uint8_t(0xDF), uint8_t(0x80), uint8_t('@')})
        QCOMPARE(p.jeu.Play(char(signe)).touche, signe);
}

// A new word whose picture cannot be read is still laid out for its exercise: the turn names
// the file and the message, the old word's letters and counters are gone, the new word is in
// the turn all the same, and the next Enter assesses only what was typed for the new word.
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
    p.modifie([&](EtatJeu &e) { e.NumMot = 100; });
    p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
    p.jeu.MiseAJourImage();
    p.nouveauNom("canard", exercice);
    p.joue("canard");
    p.modifie([&](EtatJeu &e) { e.TailleMini = 4; });
    p.modifie([&](EtatJeu &e) { e.TailleMaxi = 4; });
    p.modifie([&](EtatJeu &e) { e.ResultatAffiche = exercice > 4; });
    const Tour tour = p.jeu.NouveauMot();
    QVERIFY(tour.imageIllisible);
    const QString fichier = QStringLiteral("./images/%1.bmp").arg(QString::fromLatin1(p.etat.CodeImage));
    QCOMPARE(tour.imageIllisible->fichier, fichier);
    QCOMPARE(tour.imageIllisible->message, QStringLiteral("Ne peut ouvrir le fichier ") + fichier);
    QVERIFY(tour.nouveauMot);
    QCOMPARE(tour.nouveauMot->numMot, p.etat.NumMot);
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
    if (exercice > 4) {
        QCOMPARE(p.jeu.regles().suite(), Suite::Bilan);
        const Bilan bilan = p.jeu.AfficheResult();
        QVERIFY(p.etat.ResultatAffiche);
        QCOMPARE(p.etat.Serie, 0);
        QCOMPARE(bilan.nombres[1], 4);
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
        p.modifie([&](EtatJeu &e) { e.NumMot = 100; });
        p.nouveauNom("canard", exercice);
        p.modifie([&](EtatJeu &e) { e.ResultatAffiche = affiche; });
        QCOMPARE(p.jeu.regles().suite(), efface    ? Suite::EffaceEtNouveauMot
                                         : nouveau ? Suite::NouveauMot
                                                   : Suite::Bilan);
        const Tour tour = parBouton ? p.jeu.Jeu_Suivant() : p.jeu.Play(13);
        QCOMPARE(tour.touche, uint8_t(13));
        QCOMPARE(p.etat.NumMot != 100, nouveau);
        QCOMPARE(tour.nouveauMot.has_value(), nouveau);
        QCOMPARE(tour.bilan.has_value(), evalue);
        QCOMPARE(tour.resultatEfface, efface);
        QCOMPARE(tour.nom.has_value(), nouveau);
        QCOMPARE(p.etat.ResultatAffiche, evalue || (affiche && !nouveau));
        // The result area's scratch rectangle tells whether it was cleared.
        QCOMPARE(p.etat.ZoneTexte == (TRect{30, 200, 300, 251}), efface);
    }
}

// The four numbers of an assessment: hints, missed, errors, found; the counters start again.
void TestJeu::assessmentNumbers_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QByteArray>("touches");
    QTest::addColumn<int>("aidesAvant");
    QTest::addColumn<Bilan>("bilan");
    QTest::newRow("arc en ciel, 2 hints and 1 missed")
        << QByteArray("arc en ciel") << QByteArray("\x1b\x1b" "cencie") << 0
        << imparfait(2, 1, 0, 6);
    QTest::newRow("nothing typed") << QByteArray("canard") << QByteArray() << 0
                                   << imparfait(0, 6, 0, 0);
    QTest::newRow("all given away") << QByteArray("canard") << QByteArray("\x1b\x1b\x1b\x1b\x1b\x1b")
                                    << 0 << imparfait(6, 0, 0, 0);
    QTest::newRow("errors") << QByteArray("bol") << QByteArray("bxyolzzzzzzzzz") << 0
                            << imparfait(0, 0, 11, 3);
    QTest::newRow("found never below zero") << QByteArray("bol") << QByteArray("b") << 40
                                            << imparfait(40, 2, 0, 0);
}

void TestJeu::assessmentNumbers()
{
    QFETCH(QByteArray, nom);
    QFETCH(QByteArray, touches);
    QFETCH(int, aidesAvant);
    QFETCH(Bilan, bilan);
    Partie p;
    p.nouveauNom(nom, 5);
    p.modifie([&](EtatJeu &e) { e.NbAides = aidesAvant; });
    p.modifie([&](EtatJeu &e) { e.Serie = 3; });
    p.tape(touches);
    QCOMPARE(p.jeu.AfficheResult(), bilan);
    QCOMPARE(p.etat.Serie, 0);
    QVERIFY(p.etat.ResultatAffiche);
    QCOMPARE(p.etat.NbAides + p.etat.NbOublis + p.etat.NbErreurs, 0);
}

// Six perfect words in a row in the challenge: one, two, three, four rosettes, then the trophy
// alone, then one rosette again; a word with an error in between starts the count again.
void TestJeu::perfectWordsInTheChallenge()
{
    Partie p;
    const Bilan attendus[] = {bolParfait(1), bolParfait(2), bolParfait(3), bolParfait(4),
                              bolParfait(0, Icone::Trophee), bolParfait(1)};
    for (const Bilan &attendu : attendus) {
        p.jeu.Efface();
        p.nouveauNom("bol", 6);
        p.tape("bol");
        QCOMPARE(p.jeu.AfficheResult(), attendu);
    }
    QCOMPARE(p.etat.Serie, 1);

    p.jeu.Efface();
    p.nouveauNom("bol", 6);
    p.tape("bxol");
    QCOMPARE(p.jeu.AfficheResult(), imparfait(0, 0, 1, 3));
    QCOMPARE(p.etat.Serie, 0);
    p.jeu.Efface();
    p.nouveauNom("bol", 6);
    p.tape("bol");
    QCOMPARE(p.jeu.AfficheResult(), bolParfait(1));
}

// Exercise 5 shows the rosette alone, whatever the series; exercise 7 shows nothing. Both
// count the series.
void TestJeu::perfectWordInExercisesFiveAndSeven()
{
    for (int exercice : {5, 7}) {
        Partie p;
        p.modifie([&](EtatJeu &e) { e.Serie = 9; });
        p.nouveauNom("bol", exercice);
        p.tape("bol");
        QCOMPARE(p.jeu.AfficheResult(),
                 bolParfait(0, exercice == 5 ? Icone::Rosette : Icone::Aucune, 10));
        QCOMPARE(p.etat.Serie, 10);
    }
}

// A series of 5 or more carried over from exercise 5 ends in the trophy at the next perfect
// word of the challenge.
void TestJeu::seriesCarriedOverEndsInTrophy()
{
    Partie p;
    p.modifie([&](EtatJeu &e) { e.Serie = 7; });
    p.nouveauNom("bol", 6);
    p.tape("bol");
    QCOMPARE(p.jeu.AfficheResult(), bolParfait(0, Icone::Trophee));
    QCOMPARE(p.etat.Serie, 0);
}

QTEST_MAIN(TestJeu)
#include "tst_jeu.moc"
