#include "app/General.h"
#include "app/Options.h"
#include "app/PartieGardee.h"
#include "controls/ImagesBoutons.h"
#include "controls/Glimaud.h"
#include "game/FichierParametres.h"
#include "game/ReglagesEnfant.h"
#include "settings/Outils.h"
#include "voix/ReglageParole.h"
#include "Fixtures.h"
#include "SansPrivileges.h"
#include "FixturesFenetre.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QColor kAqua(0, 255, 255);
const QString kFichier = QStringLiteral("vslecrit.dat");
// The first start in a folder without a saved game, quit at once.
const QByteArray kPremierDepart = QByteArray("11012111100") + QByteArray(21, '1') + "00000000";
// The result area under the letter row.
const QRect kZoneResultat(30, 200, 270, 51);
// The picture of the current word.
const QRect kZoneImage(0, 0, 331, 149);

void clic(TGlimaud *bouton)
{
    QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(5, 5));
}

// Types into a masked edit from its first position, over what it held.
void tape(QLineEdit *edit, const QString &texte)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, texte);
}

EtatJeu etatDeDepart()
{
    EtatJeu e;
    e.Init();
    return e;
}

// The settings of a first start, with the child's options as they come.
ReglagesEnfant reglagesDeDepart()
{
    return ReglagesEnfant::de(etatDeDepart(), true, false, 0);
}

// The word in play with every letter hidden, as its exercise lays out a new word.
void enExercice(TCadreGeneral &w, int exercice)
{
    reprendsAvec(w, [exercice](EtatJeu &e) {
        e.TypeExercice = uint8_t(exercice);
        e.Trouvees.fill(false);
    });
}

} // namespace

class TestOutils : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The dialog on its own.
    void dialogIsFixedAquaWithNoTitleBarButtons();
    void controlsTable_data();
    void controlsTable();
    void radioItemsInOrder();
    void buttonsShowTheNextAndAnswerPictures();
    void fillsTheControlsFromTheState_data();
    void fillsTheControlsFromTheState();
    void keyboardOrder();
    void sizeFieldsTakeTwoDigitsOnly();
    void sizeFieldReachedWithTabIsReplacedByWhatIsTyped();
    void valueOfAText_data();
    void valueOfAText();
    void okReadsTheSizesUnderTheRules_data();
    void okReadsTheSizesUnderTheRules();
    void okStoresEveryControl();
    void voiceSwitchIsKeptOutsideTheSavedGame();
    void voiceSwitchGoesFromTheDialogToTheVoice();
    void lettersSwitchIsOffByDefaultAndFollowsTheWords();
    void noSoundIsSaidBesideTheVoiceSwitch_data();
    void noSoundIsSaidBesideTheVoiceSwitch();
    void windowTellsTheDialogWhenThereIsNoSound();
    void cancelPutsTheControlsBackAndChangesNothing();
    void exerciseSevenShowsAsTheLastItem();
    void escapeAndCloseAreCancel_data();
    void escapeAndCloseAreCancel();
    void notebookButtonKeepsTheChoices();
    void dialogIsCentredOnTheScreen();

    // The dialog from the main window.
    void capitalsRedrawTheSameWordAtOnce();
    void dashesOffHideThemExceptInFirstSteps_data();
    void dashesOffHideThemExceptInFirstSteps();
    void discoveryShowsTheWholeName();
    void cancelFromTheWindowLeavesStateAndPlayArea();
    void okIsNotClearedBeforeShowing();
    void windowTakesNoInputWhileTheDialogIsShown();

    // The saved game at start and quit.
    void missingFileBeepsOnceAndGivesTheDefaults();
    void emptyFileGivesTheDefaultsWithoutBeep();
    void savedWordComesBackAsItWas();
    void closeBoxWritesNothing();
    void quitThenStartComesBackToTheSameGame();
    void firstStartThenQuitWritesTheDefaults();
    void folderInPlaceOfTheFileBeepsAtStartAndQuit();
    void readOnlyFileAtQuitBeepsAndStaysAsItWas();
    void readOnlyFolderAtQuitBeepsAndWritesNothing();
    void menuLauncherAsksForTheCheck();
    void startWhereNothingCanBeKeptSaysSoOnce_data();
    void startWhereNothingCanBeKeptSaysSoOnce();

private:
    // A window started in the test's folder; its beeps are counted in bips, the ends Quit
    // asks for in fins.
    std::unique_ptr<TCadreGeneral> fenetre();

    std::unique_ptr<DossierJeu> m_dossier;
    // The voice's switch is written here, never in the user's own settings.
    QTemporaryDir m_config;
    int bips = 0;
    int fins = 0;
};

void TestOutils::init()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
    bips = 0;
    fins = 0;
}

void TestOutils::cleanup()
{
    m_dossier.reset();
}

std::unique_ptr<TCadreGeneral> TestOutils::fenetre()
{
    return std::make_unique<TCadreGeneral>(nullptr, [this] { ++bips; }, [this] { ++fins; });
}

void TestOutils::dialogIsFixedAquaWithNoTitleBarButtons()
{
    TOKBottomDlgParam d(reglagesDeDepart());
    QCOMPARE(d.windowTitle(), QStringLiteral("Paramètres de Vistalou ?"));
    // Taller than the original by two rows for the voice's switches, and one for the letters on
    // the screen.
    QCOMPARE(d.size(), QSize(321, 286));
    QCOMPARE(d.minimumSize(), QSize(321, 286));
    QCOMPARE(d.maximumSize(), QSize(321, 286));
    const Qt::WindowFlags f = d.windowFlags();
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(f.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType sans : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowContextHelpButtonHint})
        QVERIFY(!f.testFlag(sans));
    QCOMPARE(d.palette().color(QPalette::Window), kAqua);
    QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
    // 8 points, or smaller where the face standing in for it needs more room.
    QVERIFY(QFontInfo(d.font()).pixelSize() <= QFontInfo(QFont(QStringLiteral("MS Sans Serif"), 8)).pixelSize());
    QVERIFY(d.captionsTiennent());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QImage vue = d.grab().toImage();
    QCOMPARE(vue.pixelColor(2, 200), kAqua);
    QCOMPARE(vue.pixelColor(250, 190), kAqua);
}

void TestOutils::controlsTable_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("texte");
    QTest::newRow("GroupeCaract") << "GroupeCaract" << "OKBottomDlgParam" << QRect(8, 8, 161, 89)
                                  << "Caractères";
    QTest::newRow("GroupeExercices") << "GroupeExercices" << "OKBottomDlgParam"
                                     << QRect(176, 8, 137, 161) << "Exercices";
    QTest::newRow("GroupeOptions") << "GroupeOptions" << "OKBottomDlgParam"
                                   << QRect(8, 96, 161, 161) << "Options";
    QTest::newRow("BoxAccents") << "BoxAccents" << "GroupeOptions" << QRect(16, 16, 137, 17)
                                << "Mots accentués admis";
    QTest::newRow("BoxTraits") << "BoxTraits" << "GroupeOptions" << QRect(16, 40, 137, 17)
                               << "Traits apparents";
    QTest::newRow("BoxParole") << "BoxParole" << "GroupeOptions" << QRect(16, 64, 137, 17)
                               << "Dire les mots";
    QTest::newRow("BoxLettres") << "BoxLettres" << "GroupeOptions" << QRect(16, 88, 137, 17)
                                << "Dire les lettres";
    QTest::newRow("MaskMini") << "MaskMini" << "GroupeOptions" << QRect(8, 112, 25, 21) << "";
    QTest::newRow("Label3") << "Label3" << "GroupeOptions" << QRect(40, 116, 107, 13)
                            << "Taille minimum (1 ou +)";
    QTest::newRow("MaskMaxi") << "MaskMaxi" << "GroupeOptions" << QRect(8, 136, 25, 21) << "";
    QTest::newRow("Label4") << "Label4" << "GroupeOptions" << QRect(40, 140, 113, 13)
                            << "Taille maximum (21 ou -)";
    QTest::newRow("LabelLettres") << "LabelLettres" << "OKBottomDlgParam"
                                  << QRect(16, 265, 97, 13) << "Lettres à l'écran";
    QTest::newRow("ListeLettres") << "ListeLettres" << "OKBottomDlgParam"
                                  << QRect(120, 261, 193, 21) << "";
    QTest::newRow("Glimaud2") << "Glimaud2" << "OKBottomDlgParam" << QRect(176, 172, 36, 36)
                              << "";
    QTest::newRow("Glimaud1") << "Glimaud1" << "OKBottomDlgParam" << QRect(280, 173, 36, 36)
                              << "";
}

// Each control in its place, inside the group box where it belongs, with its caption.
void TestOutils::controlsTable()
{
    QFETCH(QString, nom);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, texte);
    TOKBottomDlgParam d(reglagesDeDepart());
    auto *w = d.findChild<QWidget *>(nom);
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), place);
    QString caption;
    if (auto *g = qobject_cast<QGroupBox *>(w))
        caption = g->title();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        caption = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        caption = l->text();
    QCOMPARE(caption, texte);
}

// The items of both radio groups, in order, inside their boxes and below the captions.
void TestOutils::radioItemsInOrder()
{
    TOKBottomDlgParam d(reglagesDeDepart());
    const QStringList exercices = {
        QStringLiteral("La découverte"),       QStringLiteral("Les premiers pas"),
        QStringLiteral("Petit échauffement"),  QStringLiteral("Entraînement poussé"),
        QStringLiteral("Les exercices notés"), QStringLiteral("Le défi : 5 à la suite !")};
    const QStringList caracteres = {QStringLiteral("Minuscules attachées"),
                                    QStringLiteral("Minuscules d'imprimerie"),
                                    QStringLiteral("Majuscules")};
    for (auto [groupe, items] : {std::pair{d.GroupeExercices, exercices},
                                 std::pair{d.GroupeCaract, caracteres}}) {
        QCOMPARE(groupe->count(), int(items.size()));
        int bas = 10;
        for (int i = 0; i < groupe->count(); ++i) {
            QRadioButton *r = groupe->item(i);
            QCOMPARE(r->text(), items[i]);
            QVERIFY(groupe->rect().contains(r->geometry()));
            QVERIFY(r->geometry().top() >= bas);
            bas = r->geometry().bottom();
        }
    }
}

// OK has the main window's next pictures and cancel its answer pictures; neither takes the
// focus or shows a hint.
void TestOutils::buttonsShowTheNextAndAnswerPictures()
{
    TOKBottomDlgParam d(reglagesDeDepart());
    QCOMPARE(d.Glimaud1->BitmapUp(), imageBouton(Dessin::Ok, false));
    QCOMPARE(d.Glimaud1->BitmapDown(), imageBouton(Dessin::Ok, true));
    QCOMPARE(d.Glimaud2->BitmapUp(), imageBouton(Dessin::Annul, false));
    QCOMPARE(d.Glimaud2->BitmapDown(), imageBouton(Dessin::Annul, true));
    for (TGlimaud *b : {d.Glimaud1, d.Glimaud2}) {
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(!b->ShowHint());
    }
}

void TestOutils::fillsTheControlsFromTheState_data()
{
    QTest::addColumn<int>("caracteres");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<bool>("accents");
    QTest::addColumn<bool>("traits");
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<int>("itemExercice");
    QTest::newRow("defaults") << 1 << 1 << true << true << 1 << 21 << 0;
    QTest::newRow("capitals, challenge") << 3 << 6 << false << false << 12 << 12 << 5;
    QTest::newRow("print, graded") << 2 << 5 << true << false << 4 << 9 << 4;
    QTest::newRow("exercise 7") << 1 << 7 << false << true << 3 << 5 << 5;
}

// Items from the style and exercise, check marks from the options, sizes in decimal without
// a leading zero.
void TestOutils::fillsTheControlsFromTheState()
{
    QFETCH(int, caracteres);
    QFETCH(int, exercice);
    QFETCH(bool, accents);
    QFETCH(bool, traits);
    QFETCH(int, mini);
    QFETCH(int, maxi);
    QFETCH(int, itemExercice);
    ReglagesEnfant r = reglagesDeDepart();
    r.Caracteres = uint8_t(caracteres);
    r.TypeExercice = uint8_t(exercice);
    r.Accents = accents;
    r.Traits = traits;
    r.TailleMini = uint8_t(mini);
    r.TailleMaxi = uint8_t(maxi);
    TOKBottomDlgParam d(r);
    QCOMPARE(d.GroupeCaract->ItemIndex(), caracteres - 1);
    QCOMPARE(d.GroupeExercices->ItemIndex(), itemExercice);
    QCOMPARE(d.BoxAccents->isChecked(), accents);
    QCOMPARE(d.BoxTraits->isChecked(), traits);
    QCOMPARE(d.MaskMini->text(), QString::number(mini));
    QCOMPARE(d.MaskMaxi->text(), QString::number(maxi));
    // Nothing is chosen by showing them.
    QVERIFY(!d.choix());
}

// Tab goes from the exercises to the styles, then through the group box, and round again.
void TestOutils::keyboardOrder()
{
    ReglagesEnfant r = reglagesDeDepart();
    r.TypeExercice = 3;
    r.Caracteres = 2;
    TOKBottomDlgParam d(r);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const QList<QWidget *> ordre = {d.GroupeExercices->item(2), d.GroupeCaract->item(1),
                                    d.BoxAccents, d.BoxTraits, d.BoxParole, d.BoxLettres,
                                    d.MaskMini, d.MaskMaxi, d.ListeLettres,
                                    d.GroupeExercices->item(2)};
    QTRY_COMPARE(QApplication::focusWidget(), ordre[0]);
    for (int i = 1; i < ordre.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ordre[i]);
    }
    // The arrows move the choice within a group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(d.GroupeExercices->ItemIndex(), 3);
}

// Tab to a size field selects its content, so that typed digits replace it ("5" typed over
// "21" is 5, not 51); a click places the cursor; a value the rules correct is shown corrected
// the next time.
void TestOutils::sizeFieldReachedWithTabIsReplacedByWhatIsTyped()
{
    ReglagesEnfant r = reglagesDeDepart();
    r.TailleMini = 2;
    r.TailleMaxi = 21;
    {
        TOKBottomDlgParam d(r);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.BoxLettres->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d.BoxLettres, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.MaskMini);
        QCOMPARE(d.MaskMini->selectedText().trimmed(), QStringLiteral("2"));
        QTest::keyClicks(d.MaskMini, QStringLiteral("8"));
        QTest::keyClick(d.MaskMini, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.MaskMaxi);
        QTest::keyClicks(d.MaskMaxi, QStringLiteral("5"));
        QCOMPARE(d.MaskMaxi->displayText().trimmed(), QStringLiteral("5"));
        // Back with Shift+Tab selects too.
        QTest::keyClick(d.MaskMaxi, Qt::Key_Backtab);
        QCOMPARE(d.MaskMini->selectedText().trimmed(), QStringLiteral("8"));
        // A click puts the cursor where it lands and selects nothing.
        QTest::mouseClick(d.MaskMaxi, Qt::LeftButton, {}, QPoint(2, 10));
        QVERIFY(!d.MaskMaxi->hasSelectedText());
        clic(d.Glimaud1);
        QVERIFY(d.choix());
        r = *d.choix();
    }
    // Minimum 8 above maximum 5: the rules give 1 and 5, and so does the next dialog.
    QCOMPARE(int(r.TailleMini), 1);
    QCOMPARE(int(r.TailleMaxi), 5);
    TOKBottomDlgParam d(r);
    QCOMPARE(d.MaskMini->text(), QStringLiteral("1"));
    QCOMPARE(d.MaskMaxi->text(), QStringLiteral("5"));
}

// Each size field takes at most two digits, and nothing but digits.
void TestOutils::sizeFieldsTakeTwoDigitsOnly()
{
    TOKBottomDlgParam d(reglagesDeDepart());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (QLineEdit *edit : {d.MaskMini, d.MaskMaxi}) {
        tape(edit, QStringLiteral("a-5x17"));
        QCOMPARE(edit->displayText(), QStringLiteral("51"));
        tape(edit, QStringLiteral("zz"));
        QCOMPARE(edit->displayText(), QStringLiteral("  "));
        QCOMPARE(TOKBottomDlgParam::valeurTexte(edit->displayText()), uint8_t(0));
    }
}

void TestOutils::valueOfAText_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("valeur");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank") << "  " << 0;
    QTest::newRow("space then 5") << " 5" << 5;
    QTest::newRow("5 then space") << "5 " << 5;
    QTest::newRow("13") << "13" << 13;
    QTest::newRow("00") << "00" << 0;
    QTest::newRow("07") << "07" << 7;
    QTest::newRow("digits up to a letter") << "4x2" << 4;
    QTest::newRow("letter first") << "x42" << 0;
    QTest::newRow("kept in 8 bits") << "300" << 44;
}

void TestOutils::valueOfAText()
{
    QFETCH(QString, texte);
    QFETCH(int, valeur);
    QCOMPARE(int(TOKBottomDlgParam::valeurTexte(texte)), valeur);
}

void TestOutils::okReadsTheSizesUnderTheRules_data()
{
    QTest::addColumn<QString>("mini");
    QTest::addColumn<QString>("maxi");
    QTest::addColumn<int>("miniAttendu");
    QTest::addColumn<int>("maxiAttendu");
    QTest::newRow("blank minimum") << "" << "9" << 1 << 9;
    QTest::newRow("minimum 0") << "0" << "9" << 1 << 9;
    QTest::newRow("minimum 13") << "13" << "21" << 12 << 21;
    QTest::newRow("maximum 25") << "3" << "25" << 3 << 21;
    QTest::newRow("maximum 00") << "1" << "00" << 1 << 1;
    QTest::newRow("blank maximum") << "2" << "" << 1 << 1;
    QTest::newRow("8 and 5") << "8" << "5" << 1 << 5;
    QTest::newRow("04 and 07") << "04" << "07" << 4 << 7;
}

// The sizes typed are read as numbers and brought into range in the rules' order.
void TestOutils::okReadsTheSizesUnderTheRules()
{
    QFETCH(QString, mini);
    QFETCH(QString, maxi);
    QFETCH(int, miniAttendu);
    QFETCH(int, maxiAttendu);
    TOKBottomDlgParam d(reglagesDeDepart());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    tape(d.MaskMini, mini);
    tape(d.MaskMaxi, maxi);
    clic(d.Glimaud1);
    QVERIFY(d.choix());
    QCOMPARE(int(d.choix()->TailleMini), miniAttendu);
    QCOMPARE(int(d.choix()->TailleMaxi), maxiAttendu);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

// OK gives every control as the settings chosen; written into a state, they change nothing
// else of it.
void TestOutils::okStoresEveryControl()
{
    EtatJeu e = etatDeDepart();
    e.NumMot = 208;
    e.Trouvees[2] = true;
    e.NbErreurs = 3;
    e.Serie = 2;
    e.ResultatAffiche = true;
    TOKBottomDlgParam d(ReglagesEnfant::de(e, true, false, 0));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.GroupeCaract->item(2), Qt::LeftButton);
    QTest::mouseClick(d.GroupeExercices->item(4), Qt::LeftButton);
    QTest::mouseClick(d.BoxAccents, Qt::LeftButton);
    QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
    QTest::mouseClick(d.BoxLettres, Qt::LeftButton);
    d.ListeLettres->setCurrentIndex(2);
    tape(d.MaskMini, QStringLiteral("3"));
    tape(d.MaskMaxi, QStringLiteral("11"));
    clic(d.Glimaud1);
    QVERIFY(!d.isVisible());
    QVERIFY(d.choix());
    const ReglagesEnfant choisis{.Caracteres = 3, .TypeExercice = 5, .TailleMini = 3,
                                 .TailleMaxi = 11, .Accents = false, .Traits = false,
                                 .direLesMots = true, .direLesLettres = true, .lettresEcran = 2};
    QVERIFY(*d.choix() == choisis);

    EtatJeu attendu = e;
    attendu.Caracteres = 3;
    attendu.TypeExercice = 5;
    attendu.Accents = false;
    attendu.Traits = false;
    attendu.TailleMini = 3;
    attendu.TailleMaxi = 11;
    d.choix()->appliqueA(e);
    QVERIFY(e == attendu);
}

// "Dire les mots" shows the switch it is given; OK gives the new one with the saved game's
// settings as they were, the cancel button gives nothing. From the window, OK keeps it in the
// game's own settings, the cancel button leaves them, and the saved game never holds it.
void TestOutils::voiceSwitchIsKeptOutsideTheSavedGame()
{
    const ReglagesEnfant actuels = reglagesDeDepart();
    {
        TOKBottomDlgParam d(actuels);
        QVERIFY(d.BoxParole->isChecked());
        d.BoxParole->setChecked(false);
        clic(d.Glimaud2);
        QVERIFY(!d.choix());
    }
    {
        TOKBottomDlgParam d(actuels);
        d.BoxParole->setChecked(false);
        clic(d.Glimaud1);
        QVERIFY(d.choix());
        QVERIFY(!d.choix()->direLesMots);
        QVERIFY(d.choix()->memesParametres(actuels));
        QVERIFY(!TOKBottomDlgParam(*d.choix()).BoxParole->isChecked());
    }

    ecritDireLesMots(true);
    auto w = fenetre();
    EtatJeu avant = w->etat();
    const QByteArray partie = ecritParametres(avant);
    pendantParametres([](TOKBottomDlgParam &d) {
        d.BoxParole->setChecked(false);
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY(lisDireLesMots());
    pendantParametres([](TOKBottomDlgParam &d) {
        d.BoxParole->setChecked(false);
        clic(d.Glimaud1);
    });
    w->param();
    QVERIFY(!lisDireLesMots());
    EtatJeu apres = w->etat();
    QCOMPARE(ecritParametres(apres), partie);
    ecritDireLesMots(true);
}

// The window hands the dialog its own switch and takes back what OK leaves, whatever the
// settings file holds (it may be unwritable): the voice and the next dialog follow the parent.
void TestOutils::voiceSwitchGoesFromTheDialogToTheVoice()
{
    ecritDireLesMots(true);
    auto w = fenetre();
    QList<bool> actives;
    w->activeParole = [&actives](bool active) { actives << active; };
    QVERIFY(w->direLesMots());
    pendantParametres([](TOKBottomDlgParam &d) {
        d.BoxParole->setChecked(false);
        clic(d.Glimaud1);
    });
    w->param();
    QCOMPARE(actives, QList<bool>{false});
    // As if the file could not keep the choice.
    ecritDireLesMots(true);
    bool cocheeALOuverture = true;
    pendantParametres([&cocheeALOuverture](TOKBottomDlgParam &d) {
        cocheeALOuverture = d.BoxParole->isChecked();
        d.BoxParole->setChecked(true);
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY(!cocheeALOuverture);
    QCOMPARE(actives, QList<bool>{false});
    QVERIFY(!w->direLesMots());
}

// "Dire les lettres": off by default, greyed while the words are not said (the letters are
// said only by a voice that is on), kept by OK in the game's own settings, and taken back by
// the window with the other switch.
void TestOutils::lettersSwitchIsOffByDefaultAndFollowsTheWords()
{
    QFile::remove(m_config.filePath(QStringLiteral("vistalou/vistalou.conf")));
    ecritDireLesMots(true);
    QVERIFY(!lisDireLesLettres());
    auto w = fenetre();
    QVERIFY(!w->direLesLettres());
    bool grisee = false;
    bool cocheeALOuverture = true;
    pendantParametres([&](TOKBottomDlgParam &d) {
        cocheeALOuverture = d.BoxLettres->isChecked();
        d.BoxParole->setChecked(false);
        grisee = !d.BoxLettres->isEnabled();
        d.BoxParole->setChecked(true);
        d.BoxLettres->setChecked(true);
        clic(d.Glimaud1);
    });
    w->param();
    QVERIFY(!cocheeALOuverture);
    QVERIFY(grisee);
    QVERIFY(w->direLesLettres());
    QVERIFY(lisDireLesLettres());
    // The cancel button leaves both as they were.
    pendantParametres([](TOKBottomDlgParam &d) {
        QVERIFY(d.BoxLettres->isChecked() && d.BoxLettres->isEnabled());
        d.BoxLettres->setChecked(false);
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY(w->direLesLettres());
    QVERIFY(lisDireLesLettres());
    // The next dialog shows the window's switch, not what the file holds by then.
    ecritDireLesLettres(false);
    bool cochee = false;
    pendantParametres([&cochee](TOKBottomDlgParam &d) {
        cochee = d.BoxLettres->isChecked();
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY(cochee);
}

void TestOutils::noSoundIsSaidBesideTheVoiceSwitch_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 1") << 1;
    QTest::newRow("zoom 2") << 2;
}

// Where the voice found no sound device, the dialog says so in French, whole, on the switch's
// row after its caption, inside the Options box; the switch keeps the parent's choice, and
// nothing else of the dialog moves. Where there is sound, there is no notice at all.
void TestOutils::noSoundIsSaidBesideTheVoiceSwitch()
{
    QFETCH(int, zoom);
    TCadreGeneral proprietaire(nullptr, {}, {}, zoom);
    const ReglagesEnfant r = reglagesDeDepart();
    TOKBottomDlgParam avecSon(r, &proprietaire);
    TOKBottomDlgParam sansSon(r, &proprietaire, true);
    QVERIFY(!avecSon.LabelSansSon);
    QVERIFY(!avecSon.findChild<QLabel *>(QStringLiteral("LabelSansSon")));

    QLabel *avis = sansSon.LabelSansSon;
    QVERIFY(avis);
    QCOMPARE(avis->objectName(), QStringLiteral("LabelSansSon"));
    QCOMPARE(avis->text(), QStringLiteral("(pas de son)"));
    QVERIFY(avis->toolTip().startsWith(QStringLiteral("Cet ordinateur n'a pas de sortie son")));
    QVERIFY(sansSon.BoxParole->isChecked());
    QCOMPARE(avis->parentWidget(), sansSon.GroupeOptions);
    const QRect boite = sansSon.BoxParole->geometry();
    QCOMPARE(avis->geometry().top(), boite.top());
    QCOMPARE(avis->geometry().bottom(), boite.bottom());
    QVERIFY(avis->geometry().left() >= boite.left() + sansSon.BoxParole->sizeHint().width());
    QVERIFY(avis->geometry().right() <= boite.right());
    QVERIFY2(avis->sizeHint().width() <= avis->width(), "the notice is cut");
    QCOMPARE(sansSon.font(), avecSon.font());

    avecSon.show();
    sansSon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&avecSon));
    QVERIFY(QTest::qWaitForWindowExposed(&sansSon));
    const QImage a = avecSon.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = sansSon.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(a.size(), b.size());
    const QRect zone(avis->mapTo(&sansSon, QPoint(0, 0)), avis->size());
    int differents = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            QVERIFY2(zone.contains(x, y),
                     qPrintable(QStringLiteral("(%1, %2) changed").arg(x).arg(y)));
            ++differents;
        }
    }
    // The text is drawn, not only laid out.
    QVERIFY(differents >= 20 * zoom * zoom);
    if (qEnvironmentVariableIsSet("VISTALOU_CAPTURES"))
        b.save(QStringLiteral("%1/parametres-sans-son-%2.png")
                   .arg(qEnvironmentVariable("VISTALOU_CAPTURES")).arg(zoom));
}

// The window asks whether there is sound each time it opens the dialog.
void TestOutils::windowTellsTheDialogWhenThereIsNoSound()
{
    auto w = fenetre();
    QList<bool> avis;
    auto note = [&avis](TOKBottomDlgParam &d) {
        avis << (d.LabelSansSon != nullptr);
        clic(d.Glimaud2);
    };
    pendantParametres(note);
    w->param();
    bool muet = true;
    w->sansSon = [&muet] { return muet; };
    pendantParametres(note);
    w->param();
    muet = false;
    pendantParametres(note);
    w->param();
    QCOMPARE(avis, (QList<bool>{false, true, false}));
}

// Cancel after every control was changed: nothing is chosen, even where an OK had chosen
// before, and the controls show the settings given again.
void TestOutils::cancelPutsTheControlsBackAndChangesNothing()
{
    ReglagesEnfant r = reglagesDeDepart();
    r.Caracteres = 2;
    r.TypeExercice = 4;
    r.TailleMini = 5;
    r.TailleMaxi = 6;
    TOKBottomDlgParam d(r);
    d.ValideParam();
    QVERIFY(d.choix());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.GroupeCaract->item(0), Qt::LeftButton);
    QTest::mouseClick(d.GroupeExercices->item(5), Qt::LeftButton);
    QTest::mouseClick(d.BoxAccents, Qt::LeftButton);
    QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
    tape(d.MaskMini, QStringLiteral("9"));
    tape(d.MaskMaxi, QStringLiteral("1"));
    clic(d.Glimaud2);
    QVERIFY(!d.choix());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.GroupeCaract->ItemIndex(), 1);
    QCOMPARE(d.GroupeExercices->ItemIndex(), 3);
    QVERIFY(d.BoxAccents->isChecked() && d.BoxTraits->isChecked());
    QCOMPARE(d.MaskMini->text(), QStringLiteral("5"));
    QCOMPARE(d.MaskMaxi->text(), QStringLiteral("6"));
}

// An exercise 7 from the saved game shows as the challenge: OK gives 6, cancel gives nothing,
// so that the game keeps its 7.
void TestOutils::exerciseSevenShowsAsTheLastItem()
{
    for (bool ok : {true, false}) {
        ReglagesEnfant r = reglagesDeDepart();
        r.TypeExercice = 7;
        TOKBottomDlgParam d(r);
        QCOMPARE(d.GroupeExercices->ItemIndex(), 5);
        QVERIFY(d.GroupeExercices->item(5)->isChecked());
        if (ok)
            d.ValideParam();
        else
            d.AnnuleParam();
        QCOMPARE(d.choix().has_value(), ok);
        if (ok)
            QCOMPARE(d.choix()->TypeExercice, uint8_t(6));
    }
}

void TestOutils::escapeAndCloseAreCancel_data()
{
    QTest::addColumn<QString>("comment");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Escape in a length field") << "Escape in a length field";
    QTest::newRow("the window manager's close") << "close";
}

// Escape, wherever the focus is, and the window manager's close cancel the dialog as its Cancel
// button does: it closes, the choices made in it are dropped, and the game is not redrawn.
void TestOutils::escapeAndCloseAreCancel()
{
    QFETCH(QString, comment);
    bool ferme = false;
    pendantParametres([&](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.GroupeCaract->item(2), Qt::LeftButton);
        d.BoxParole->setChecked(false);
        tape(d.MaskMaxi, QStringLiteral("4"));
        if (comment == QLatin1String("close")) {
            d.windowHandle()->close();
        } else {
            QWidget *cible = d.MaskMini;
            if (comment == QLatin1String("Escape"))
                cible = d.GroupeCaract->item(2);
            cible->setFocus();
            QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
        }
        ferme = !d.isVisible();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    });
    const std::optional<ReglagesEnfant> choix =
        TOKBottomDlgParam::montre(nullptr, reglagesDeDepart());
    QVERIFY(ferme);
    QVERIFY(!choix);
}

// "Carnet des parents" closes the dialog keeping what the adult changed, as OK does, and says
// the notebook was asked for; montre hands both back.
void TestOutils::notebookButtonKeepsTheChoices()
{
    {
        TOKBottomDlgParam d(reglagesDeDepart());
        d.proposeCarnet();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!d.carnetDemande());
        QTest::mouseClick(d.BoxLettres, Qt::LeftButton);
        QTest::mouseClick(d.BoutonCarnet, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(d.carnetDemande());
        QVERIFY(d.choix());
        QVERIFY(d.choix()->direLesLettres);
        QVERIFY(d.choix()->memesParametres(reglagesDeDepart()));
    }
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
        QTest::mouseClick(d.BoutonCarnet, Qt::LeftButton);
    });
    bool carnet = false;
    const std::optional<ReglagesEnfant> choix =
        TOKBottomDlgParam::montre(nullptr, reglagesDeDepart(), false, &carnet);
    QVERIFY(carnet);
    QVERIFY(choix);
    QVERIFY(!choix->Traits);
    // At school the button names the teacher's notebook, and its name fits.
    TOKBottomDlgParam ecole(reglagesDeDepart());
    ecole.proposeCarnet(true);
    QCOMPARE(ecole.BoutonCarnet->text(), QStringLiteral("Carnet de la classe"));
    QVERIFY(ecole.BoutonCarnet->toolTip().contains(QStringLiteral("élève")));
    QVERIFY(ecole.BoutonCarnet->fontMetrics().horizontalAdvance(ecole.BoutonCarnet->text())
            < ecole.BoutonCarnet->width());
}

// Shown at the middle of the screen, wherever its owner is.
void TestOutils::dialogIsCentredOnTheScreen()
{
    auto w = fenetre();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QPoint centre;
    QPoint milieu;
    pendantParametres([&](TOKBottomDlgParam &d) {
        centre = d.geometry().center();
        milieu = d.screen()->geometry().center();
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY2((centre - milieu).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2 for %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(milieu.x()).arg(milieu.y())));
}

// "Majuscules" and OK redraw "canard" in capitals at once; the picture and the word stay.
void TestOutils::capitalsRedrawTheSameWordAtOnce()
{
    auto w = fenetre();
    const QImage avant = w->canevas().image.copy();
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.GroupeCaract->item(2), Qt::LeftButton);
        clic(d.Glimaud1);
    });
    clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudOutils")));
    QCOMPARE(w->etat().Caracteres, uint8_t(3));
    QCOMPARE(w->etat().NumMot, 100);
    QCOMPARE(w->canevas().image.copy(kZoneImage), avant.copy(kZoneImage));
    QVERIFY(w->canevas().image != avant);

    auto reference = fenetre();
    reprendsAvec(*reference, [](EtatJeu &e) { e.Caracteres = 3; });
    QCOMPARE(w->canevas().image, reference->canevas().image);
    // No dialog is kept once closed.
    QVERIFY(w->findChildren<TOKBottomDlgParam *>().isEmpty());
}

void TestOutils::dashesOffHideThemExceptInFirstSteps_data()
{
    QTest::addColumn<int>("exercice");
    QTest::newRow("warm-up") << 3;
    QTest::newRow("first steps") << 2;
}

// With the dashes turned off, the hidden letters of the current word lose them at once, except
// in the first steps, which always show them.
void TestOutils::dashesOffHideThemExceptInFirstSteps()
{
    QFETCH(int, exercice);
    auto w = fenetre();
    enExercice(*w, exercice);
    w->Play('a');
    const QImage avant = w->canevas().image.copy();
    const auto trouvees = w->etat().Trouvees;
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
        clic(d.Glimaud1);
    });
    w->param();
    QVERIFY(!w->etat().Traits);
    QCOMPARE(w->etat().Trouvees, trouvees);

    auto reference = fenetre();
    enExercice(*reference, exercice);
    reprendsAvec(*reference, [](EtatJeu &e) { e.Traits = false; });
    reference->Play('a');
    QCOMPARE(w->canevas().image, reference->canevas().image);
    if (exercice == 2)
        QCOMPARE(w->canevas().image, avant);
    else
        QVERIFY(w->canevas().image != avant);
}

void TestOutils::discoveryShowsTheWholeName()
{
    auto w = fenetre();
    const EtatJeu &e = w->etat();
    enExercice(*w, 4);
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.GroupeExercices->item(0), Qt::LeftButton);
        clic(d.Glimaud1);
    });
    w->param();
    QCOMPARE(e.TypeExercice, uint8_t(1));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(e.Trouvees[i]);
    auto reference = fenetre();
    QCOMPARE(w->canevas().image, reference->canevas().image);
}

// Cancel after changing every control: the state and the play area are as they were, but for
// the flag that says the last dialog was cancelled.
void TestOutils::cancelFromTheWindowLeavesStateAndPlayArea()
{
    auto w = fenetre();
    pendantParametres([](TOKBottomDlgParam &d) { clic(d.Glimaud1); });
    w->param();
    QVERIFY(w->etat().ParamValides);
    enExercice(*w, 5);
    w->Play('c');
    w->Jeu_Suivant();
    QVERIFY(w->etat().ResultatAffiche);
    EtatJeu avant = w->etat();
    avant.ParamValides = false;
    const QImage imageAvant = w->canevas().image.copy();
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.GroupeCaract->item(1), Qt::LeftButton);
        QTest::mouseClick(d.GroupeExercices->item(0), Qt::LeftButton);
        QTest::mouseClick(d.BoxAccents, Qt::LeftButton);
        QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
        tape(d.MaskMini, QStringLiteral("4"));
        tape(d.MaskMaxi, QStringLiteral("8"));
        clic(d.Glimaud2);
    });
    w->param();
    QVERIFY(w->etat() == avant);
    QCOMPARE(w->canevas().image, imageAvant);
}

// The outcome of the last dialog is still there while the next one is shown; after an OK the
// result line of the assessment is cleared.
void TestOutils::okIsNotClearedBeforeShowing()
{
    auto w = fenetre();
    reprendsAvec(*w, [](EtatJeu &e) {
        e.TypeExercice = 5;
        e.Trouvees.fill(false);
        e.ParamValides = true;
    });
    w->Jeu_Suivant();
    QVERIFY(w->canevas().image.copy(kZoneResultat) != [] {
        QImage i(kZoneResultat.size(), QImage::Format_RGB32);
        i.fill(kAqua);
        return i;
    }());
    bool pendant = false;
    pendantParametres([&](TOKBottomDlgParam &d) {
        pendant = w->etat().ParamValides;
        clic(d.Glimaud1);
    });
    w->param();
    QVERIFY(pendant);
    QVERIFY(w->etat().ResultatAffiche);
    const QImage zone = w->canevas().image.copy(kZoneResultat);
    for (int y = 0; y < zone.height(); ++y)
        for (int x = 0; x < zone.width(); ++x)
            QCOMPARE(zone.pixelColor(x, y), kAqua);
}

// Keys and clicks that reach the main window while the dialog is up are refused.
void TestOutils::windowTakesNoInputWhileTheDialogIsShown()
{
    auto w = fenetre();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    enExercice(*w, 3);
    const EtatJeu avant = w->etat();
    bool bloque = false;
    pendantParametres([&](TOKBottomDlgParam &d) {
        QWindow *fenetreSysteme = w->windowHandle();
        bloque = QGuiApplication::modalWindow() == d.windowHandle();
        QTest::keyClick(fenetreSysteme, Qt::Key_Escape);
        QTest::keyClick(fenetreSysteme, Qt::Key_C, Qt::NoModifier);
        QTest::mouseClick(fenetreSysteme, Qt::LeftButton, {}, QPoint(20, 235));
        clic(d.Glimaud2);
    });
    clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudOutils")));
    QVERIFY(bloque);
    QVERIFY(w->etat() == avant);
    // The same input reaches the game once the dialog is gone.
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QVERIFY(w->etat().Trouvees[1]);
}

void TestOutils::missingFileBeepsOnceAndGivesTheDefaults()
{
    auto w = fenetre();
    QCOMPARE(bips, 1);
    EtatJeu e = w->etat();
    QCOMPARE(e.NumMot, 100);
    QCOMPARE(e.Nom, QByteArray("canard"));
    QCOMPARE(ecritParametres(e), kPremierDepart);
    QVERIFY(!QFile::exists(kFichier));
}

void TestOutils::emptyFileGivesTheDefaultsWithoutBeep()
{
    ecritBrut(kFichier, {});
    auto w = fenetre();
    QCOMPARE(bips, 0);
    EtatJeu e = w->etat();
    QCOMPARE(ecritParametres(e), kPremierDepart);
    QCOMPARE(contenu(kFichier), QByteArray());
}

// The word in progress comes back with its letters, exercise, style and counters, and the
// assessment flag alone: no result line is drawn.
void TestOutils::savedWordComesBackAsItWas()
{
    m_dossier->ajouteImage(QStringLiteral("ELEPHANT"), [] {
        QImage i(48, 40, QImage::Format_RGB32);
        i.fill(QColor(90, 160, 30));
        return i;
    }());
    // Print lowercase, exercise 5, word 208, letters 1, 3 and 4 shown, assessed, 2 hints,
    // 4 errors, a series of 1.
    const QByteArray partie = QByteArray("25010911208") + "101100000000000000000" + "10200041";
    ecritBrut(kFichier, partie);
    auto w = fenetre();
    QCOMPARE(bips, 0);
    const EtatJeu &e = w->etat();
    QCOMPARE(e.Caracteres, uint8_t(2));
    QCOMPARE(e.TypeExercice, uint8_t(5));
    QCOMPARE(e.TailleMini, uint8_t(1));
    QCOMPARE(e.TailleMaxi, uint8_t(9));
    QCOMPARE(e.NumMot, 208);
    QCOMPARE(e.NumMotPrecedent, 208);
    QVERIFY(e.Trouvees[1] && !e.Trouvees[2] && e.Trouvees[3] && e.Trouvees[4]
            && !e.Trouvees[5]);
    QVERIFY(e.ResultatAffiche);
    QCOMPARE(e.NbAides, 2);
    QCOMPARE(e.NbErreurs, 4);
    QCOMPARE(e.Serie, 1);

    // The same drawing as the word laid out by hand, with nothing in the result area.
    auto reference = fenetre();
    reprendsAvec(*reference, [](EtatJeu &r) {
        r.Caracteres = 2;
        r.TypeExercice = 5;
        r.NumMot = 208;
        r.Trouvees.fill(false);
        r.Trouvees[1] = r.Trouvees[3] = r.Trouvees[4] = true;
    });
    QCOMPARE(w->canevas().image, reference->canevas().image);
    const QImage zone = w->canevas().image.copy(kZoneResultat);
    for (int y = 0; y < zone.height(); ++y)
        for (int x = 0; x < zone.width(); ++x)
            QCOMPARE(zone.pixelColor(x, y), kAqua);
}

// Closing the window any other way than with Quit leaves the saved game as it was.
void TestOutils::closeBoxWritesNothing()
{
    {
        auto w = fenetre();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        pendantParametres([](TOKBottomDlgParam &d) {
            QTest::mouseClick(d.GroupeCaract->item(2), Qt::LeftButton);
            clic(d.Glimaud1);
        });
        w->param();
        QVERIFY(w->close());
    }
    QVERIFY(!QFile::exists(kFichier));

    ecritBrut(kFichier, kPremierDepart);
    auto w = fenetre();
    reprendsAvec(*w, [](EtatJeu &e) { e.Caracteres = 3; });
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->close());
    w.reset();
    QCOMPARE(contenu(kFichier), kPremierDepart);
}

void TestOutils::firstStartThenQuitWritesTheDefaults()
{
    auto w = fenetre();
    clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
    QCOMPARE(contenu(kFichier), kPremierDepart);
    QCOMPARE(bips, 1);
    QCOMPARE(fins, 1);
}

// A game quit in the middle of a word comes back at the next start as it was left, on screen
// too; the errors are kept to 99.
void TestOutils::quitThenStartComesBackToTheSameGame()
{
    auto w = fenetre();
    QCOMPARE(bips, 1);
    pendantParametres([](TOKBottomDlgParam &d) {
        QTest::mouseClick(d.GroupeCaract->item(2), Qt::LeftButton);
        QTest::mouseClick(d.GroupeExercices->item(3), Qt::LeftButton);
        QTest::mouseClick(d.BoxTraits, Qt::LeftButton);
        tape(d.MaskMaxi, QStringLiteral("8"));
        clic(d.Glimaud1);
    });
    w->param();
    reprendsAvec(*w, [](EtatJeu &e) {
        e.Trouvees.fill(false);
        e.NbErreurs = 250;
        e.NbAides = 3;
    });
    w->Play('c');
    w->Play('n');
    const QImage image = w->canevas().image.copy();
    const EtatJeu quitte = w->etat();
    w->QuitterMorbalin();
    QCOMPARE(bips, 1);
    w.reset();

    auto w2 = fenetre();
    QCOMPARE(bips, 1);
    const EtatJeu &lu = w2->etat();
    QCOMPARE(lu.Caracteres, uint8_t(3));
    QCOMPARE(lu.TypeExercice, uint8_t(4));
    QVERIFY(!lu.Traits);
    QCOMPARE(lu.TailleMaxi, uint8_t(8));
    QCOMPARE(lu.NumMot, 100);
    QCOMPARE(lu.Trouvees, quitte.Trouvees);
    QCOMPARE(lu.NbErreurs, 99);
    QCOMPARE(lu.NbAides, 3);
    QCOMPARE(w2->canevas().image, image);
}

// A file that can be neither read nor written (here a folder of its name, which stops root
// too) gives one beep at start and one at Quit, and stays as it was. Quit says that the game
// was not kept: the adult may stay in the game, or quit all the same.
void TestOutils::folderInPlaceOfTheFileBeepsAtStartAndQuit()
{
    QVERIFY(QDir::current().mkdir(kFichier));
    auto w = fenetre();
    QCOMPARE(bips, 1);
    QCOMPARE(w->etat().NumMot, 100);
    const EtatJeu avant = w->etat();
    auto texte = repondsALaBoite(QStringLiteral("ResterDansLeJeu"));
    clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
    QVERIFY(texte->contains(QStringLiteral("n'a pas pu être enregistrée")));
    QCOMPARE(bips, 2);
    QCOMPARE(fins, 0);
    QCOMPARE(w->etat(), avant);
    texte = repondsALaBoite(QStringLiteral("QuitterQuandMeme"));
    clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
    QVERIFY(!texte->isEmpty());
    QCOMPARE(bips, 3);
    QCOMPARE(fins, 1);
    QVERIFY(QFileInfo(kFichier).isDir());
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());
}

void TestOutils::readOnlyFileAtQuitBeepsAndStaysAsItWas()
{
    sansPrivileges([this] {
        DossierJeu dossier;
        // The saved word is "abeille".
        dossier.ajouteImage(QStringLiteral("ABEILLE"));
        const QByteArray ancien = QByteArray("3312211000") + "1" + QByteArray(21, '0') + "00000000";
        ecritBrut(kFichier, ancien);
        QFile::setPermissions(kFichier, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (ouvrableEnEcriture(kFichier))
            QSKIP("this user may write read-only files");
        auto w = fenetre();
        QCOMPARE(bips, 0);
        reprendsAvec(*w, [](EtatJeu &e) { e.Caracteres = 1; });
        const auto texte = repondsALaBoite(QStringLiteral("QuitterQuandMeme"));
        clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
        QVERIFY(!texte->isEmpty());
        QCOMPARE(bips, 1);
        QCOMPARE(fins, 1);
        QCOMPARE(contenu(kFichier), ancien);
    });
}

void TestOutils::readOnlyFolderAtQuitBeepsAndWritesNothing()
{
    sansPrivileges([this] {
        DossierJeu dossier;
        dossier.ajouteImage(QStringLiteral("CANARD"));
        auto w = fenetre();
        QCOMPARE(bips, 1);
        const QString ici = QDir::currentPath();
        QFile::setPermissions(ici, QFile::ReadOwner | QFile::ExeOwner);
        QFile essai(QStringLiteral("essai"));
        const bool ecrivable = essai.open(QIODevice::WriteOnly);
        if (ecrivable) {
            essai.remove();
        } else {
            repondsALaBoite(QStringLiteral("QuitterQuandMeme"));
            clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
        }
        const QStringList fichiers = QDir::current().entryList(QDir::Files);
        QFile::setPermissions(ici, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (ecrivable)
            QSKIP("this user may write in read-only folders");
        QCOMPARE(bips, 2);
        QVERIFY(fichiers.isEmpty());
    });
}

// The option the menu launcher gives is taken, with the others, and is off without it.
void TestOutils::menuLauncherAsksForTheCheck()
{
    const OptionsLancement menu = analyseOptions(
        {QStringLiteral("--verifie-sauvegarde"), QStringLiteral("--zoom"), QStringLiteral("auto")});
    QCOMPARE(int(menu.suite), int(OptionsLancement::Suite::Jouer));
    QVERIFY(menu.verifieSauvegarde);
    QCOMPARE(menu.zoom, int(OptionsLancement::kZoomAuto));
    QVERIFY(!analyseOptions({QStringLiteral("--plein-ecran")}).verifieSauvegarde);
}

void TestOutils::startWhereNothingCanBeKeptSaysSoOnce_data()
{
    QTest::addColumn<bool>("dossierFerme");
    QTest::addColumn<int>("fichier");  // 0 none, 1 read-only, 2 writable
    QTest::addColumn<bool>("avis");
    QTest::newRow("writable folder, first start") << false << 0 << false;
    QTest::newRow("writable folder, read-only saved game") << false << 1 << true;
    QTest::newRow("read-only folder, no saved game") << true << 0 << true;
    QTest::newRow("read-only folder, read-only saved game") << true << 1 << true;
    // A folder shared read-only with one writable file per child keeps the game.
    QTest::newRow("read-only folder, writable saved game") << true << 2 << false;
}

// Where Quit could not keep the game, the start says so in one box over the window, in French,
// with the game's caption, and the game goes on; where it could, nothing is said.
void TestOutils::startWhereNothingCanBeKeptSaysSoOnce()
{
    QFETCH(bool, dossierFerme);
    QFETCH(int, fichier);
    QFETCH(bool, avis);
    sansPrivileges([&] {
        DossierJeu dossier;
        dossier.ajouteImage(QStringLiteral("CANARD"));
        if (fichier != 0) {
            ecritBrut(kFichier, kPremierDepart);
            QFile::setPermissions(kFichier, fichier == 2 ? QFile::ReadOwner | QFile::WriteOwner
                                                         : QFile::ReadOwner);
        }
        const QString ici = QDir::currentPath();
        if (dossierFerme)
            QFile::setPermissions(ici, QFile::ReadOwner | QFile::ExeOwner);
        const bool fermeSansEffet = dossierFerme && QFileInfo(ici).isWritable();
        const bool fichierSansEffet = fichier == 1 && ouvrableEnEcriture(kFichier);
        auto w = fenetre();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        RepondeurBoites boites;
        const bool dit = PartieGardee::avertitSiNonGardee(w.get());
        const EtatJeu apres = w->etat();
        // Capitals, so that a saved game written now differs from the one there.
        reprendsAvec(*w, [](EtatJeu &e) { e.Caracteres = 3; });
        if (!fermeSansEffet && !fichierSansEffet)
            clic(w->findChild<TGlimaud *>(QStringLiteral("GlimaudQuitter")));
        const bool garde = fichier == 0 ? QFile::exists(kFichier) : contenu(kFichier) != kPremierDepart;
        QFile::setPermissions(ici, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (fermeSansEffet || fichierSansEffet)
            QSKIP("this user may write read-only files and folders");
        QCOMPARE(dit, avis);
        // Said once at the start; Quit then says that this game was not kept.
        QCOMPARE(boites.textes.size(), avis ? 2 : 0);
        if (avis) {
            QCOMPARE(boites.textes[0], PartieGardee::texteAvis());
            QVERIFY(boites.textes[1].contains(QStringLiteral("n'a pas pu être enregistrée")));
            QCOMPARE(boites.titres.first(), QStringLiteral("Vistalou ?"));
            QCOMPARE(boites.icones.first(), QMessageBox::Information);
        }
        // The game goes on as it was, and Quit does what the box foretold.
        QVERIFY(w->isVisible());
        QCOMPARE(apres.Nom, QByteArray("canard"));
        QCOMPARE(fins, 1);
        QCOMPARE(garde, !avis);
    });
}

QTEST_MAIN(TestOutils)
#include "tst_outils.moc"
