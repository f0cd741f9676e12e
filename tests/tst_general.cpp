#include "app/Clavier.h"
#include "app/General.h"
#include "app/StyleVistalou.h"
#include "game/Cp1252.h"
#include "controls/Glimaud.h"
#include "controls/Zoom.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace {

const QColor kBleu(0, 0, 255);
const QColor kAqua(0, 255, 255);

QString drapeaux(const EtatJeu &e)
{
    QString s;
    for (int i = 1; i <= e.Nom.size(); ++i)
        s += e.Trouvees[i] ? '1' : '0';
    return s;
}

// Keeps the rectangles a widget is asked to paint.
class Peintures : public QObject {
public:
    explicit Peintures(QWidget *w) { w->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

TGlimaud *bouton(TCadreGeneral &w, const char *nom)
{
    auto *b = w.findChild<TGlimaud *>(QLatin1String(nom));
    if (!b)
        qFatal("no button %s", nom);
    return b;
}

} // namespace

class TestGeneral : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowIsFixedWithMinimiseAndClose();
    void windowLooksAsItDid();
    void layoutTable_data();
    void layoutTable();
    void buttonsLieAbovePlayArea();
    void quitSavesThenAsksForTheEnd();
    void quitEndsTheEventLoopByDefault();
    void hintsWaitThreeSeconds();
    void playAreaIsAquaWithBlueFrame();
    void startStateHasTheDefaults();
    void clickOnPlayAreaDoesNothing();
    void typedKeysBecomeWindows1252Bytes_data();
    void typedKeysBecomeWindows1252Bytes();
    void typedKeysReachPlay();
    void composedTextBecomesWindows1252Bytes_data();
    void composedTextBecomesWindows1252Bytes();
    void composedTextReachesPlay();
    void wordsAreSaidWhenTheyAppearAndWhenComplete();
    void startUpErrorIsShownAndTheGameGoesOn();
    void aBrokenPictureInPlayIsShownOnce();
    void turnsRepaintOnlyWhatChanged_data();
    void turnsRepaintOnlyWhatChanged();

private:
    std::unique_ptr<DossierJeu> m_dossier;
    QTemporaryDir m_config;
};

void TestGeneral::initTestCase()
{
    // The window's size follows the game's own settings (the letters on the screen): the
    // tests' settings, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    // As the program does: the hint delay comes with the application's style.
    QApplication::setStyle(new StyleVistalou);
}

// Each test starts in a fresh folder holding the picture of the first word.
void TestGeneral::init()
{
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
}

void TestGeneral::cleanup()
{
    m_dossier.reset();
}

void TestGeneral::windowIsFixedWithMinimiseAndClose()
{
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vistalou ?"));
    QCOMPARE(w.size(), QSize(331, 291));
    QCOMPARE(w.minimumSize(), QSize(331, 291));
    QCOMPARE(w.maximumSize(), QSize(331, 291));
    QCOMPARE(w.pos(), QPoint(301, 130));
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(f.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.palette().color(QPalette::Window), kBleu);
}

// The whole window at start, its first picture a plain stand-in, is the committed picture of
// it pixel for pixel: the buttons in their places with their pictures, the play area, the
// blue. On a difference the window's picture is written beside the test for a person to see.
void TestGeneral::windowLooksAsItDid()
{
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage vue = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString reference = QStringLiteral(VISTALOU_TEST_DATA "/fenetre-depart.png");
    if (qEnvironmentVariableIsSet("VISTALOU_ECRIT_REFERENCES"))
        vue.save(reference);
    const QImage attendue = QImage(reference).convertToFormat(QImage::Format_RGB32);
    if (vue != attendue) {
        const QString sortie = QStringLiteral(VISTALOU_TEST_SORTIE "/fenetre-depart-vue.png");
        vue.save(sortie);
        QFAIL(qPrintable(QStringLiteral("the window differs from %1: see %2").arg(reference, sortie)));
    }
}

void TestGeneral::layoutTable_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hint");
    QTest::newRow("GlimaudAnnul") << "GlimaudAnnul" << QRect(2, 217, 36, 36) << "Réponse";
    QTest::newRow("GlimaudOK") << "GlimaudOK" << QRect(293, 217, 36, 36) << "Suite";
    QTest::newRow("GlimaudLogo") << "GlimaudLogo" << QRect(0, 255, 98, 36)
                                 << "A propos de Vistalou ?";
    QTest::newRow("GlimaudQuitter") << "GlimaudQuitter" << QRect(98, 255, 36, 36) << "Quitter";
    QTest::newRow("GlimaudOutils") << "GlimaudOutils" << QRect(134, 255, 63, 36)
                                   << "Les paramètres";
    QTest::newRow("GlimaudAide") << "GlimaudAide" << QRect(197, 255, 36, 36) << "L'aide";
    QTest::newRow("GlimaudPlumerac") << "GlimaudPlumerac" << QRect(233, 255, 98, 36)
                                     << "A propos de Plumerac";
}

// Each button of its size, with its hint turned on, its two pictures of its own size, and no
// focus; where they stand is in the window's picture (windowLooksAsItDid).
void TestGeneral::layoutTable()
{
    QFETCH(QString, nom);
    QFETCH(QRect, place);
    QFETCH(QString, hint);
    TCadreGeneral w;
    TGlimaud *b = bouton(w, qPrintable(nom));
    QCOMPARE(b->size(), place.size());
    QCOMPARE(b->Hint(), hint);
    QVERIFY(b->ShowHint());
    QCOMPARE(b->BitmapUp().size(), place.size());
    QCOMPARE(b->BitmapDown().size(), place.size());
    QVERIFY(b->BitmapUp() != b->BitmapDown());
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

// The answer and next buttons cover the play area's lower corners; the bottom strip fills the
// width exactly.
void TestGeneral::buttonsLieAbovePlayArea()
{
    TCadreGeneral w;
    QCOMPARE(w.childAt(300, 230), bouton(w, "GlimaudOK"));
    QCOMPARE(w.childAt(10, 230), bouton(w, "GlimaudAnnul"));
    auto *image = w.findChild<QWidget *>(QStringLiteral("ImageJeu"));
    QVERIFY(image);
    QCOMPARE(image->geometry(), QRect(0, 0, 331, 255));
    QCOMPARE(w.childAt(150, 100), image);
    for (int x = 0; x < 331; ++x)
        QVERIFY(qobject_cast<TGlimaud *>(w.childAt(x, 270)));
}

// Quit saves the game first, then asks for the end through the window's action, once.
void TestGeneral::quitSavesThenAsksForTheEnd()
{
    int fins = 0;
    QByteArray sauve;
    TCadreGeneral w(nullptr, {}, [&] {
        ++fins;
        sauve = contenu(QStringLiteral("vslecrit.dat"));
    });
    QTest::mouseClick(bouton(w, "GlimaudQuitter"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(fins, 1);
    QCOMPARE(sauve.size(), 40);
}

// By default the end leaves the application's event loop. Later loops still run, so the Quit
// tests may stand anywhere in a suite.
void TestGeneral::quitEndsTheEventLoopByDefault()
{
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TGlimaud *quitter = bouton(w, "GlimaudQuitter");
    QTimer::singleShot(0, quitter, [quitter] {
        QTest::mouseClick(quitter, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    garde.start(5000);
    QCOMPARE(QApplication::exec(), 0);

    QEventLoop suivante;
    QTimer::singleShot(0, &suivante, [&suivante] { suivante.exit(7); });
    QCOMPARE(suivante.exec(), 7);
}

void TestGeneral::hintsWaitThreeSeconds()
{
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TGlimaud *b = bouton(w, "GlimaudOK");
    QVERIFY(b->ShowHint());
    // The pointer comes to rest on the button: its hint shows, and not before three seconds
    // (a busy machine may only make it later; Qt's coarse timers may fire 5 % early).
    QTest::mouseMove(&w, QPoint(10, 10));
    QElapsedTimer depuis;
    depuis.start();
    QTest::mouseMove(b, QPoint(18, 18));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
    QVERIFY2(depuis.elapsed() >= 2850, qPrintable(QString::number(depuis.elapsed())));
    QCOMPARE(QToolTip::text(), QStringLiteral("Suite"));
    QToolTip::hideText();
}

// The play area is aqua in a one-pixel blue frame, with the first word's picture drawn
// unscaled at (134, 50); the window shows that picture.
void TestGeneral::playAreaIsAquaWithBlueFrame()
{
    TCadreGeneral w;
    const Canevas &c = w.canevas();
    QCOMPARE(c.image.size(), QSize(331, 255));
    QCOMPARE(c.stylo, kBleu);
    QCOMPARE(c.pinceau, kAqua);
    const QRect image(134, 50, 64, 64);
    const QRect ligne(10, 150, 312, 29);
    for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 331; ++x) {
            const bool cadre = x == 0 || y == 0 || x == 330 || y == 254;
            QColor attendu = cadre ? kBleu : kAqua;
            if (image.contains(x, y))
                attendu = QColor(200, 120, 40);
            else if (ligne.contains(x, y))
                continue;
            if (c.image.pixelColor(x, y) != attendu)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage vue = w.grab(QRect(0, 0, 331, 217)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(vue, c.image.copy(0, 0, 331, 217));
}

void TestGeneral::startStateHasTheDefaults()
{
    TCadreGeneral w;
    const EtatJeu &e = w.etat();
    QCOMPARE(e.NumMot, 100);
    QCOMPARE(e.NumMotPrecedent, 100);
    QCOMPARE(e.Caracteres, uint8_t(1));
    QCOMPARE(e.TypeExercice, uint8_t(1));
    QCOMPARE(e.TailleMini, uint8_t(1));
    QCOMPARE(e.TailleMaxi, uint8_t(21));
    QVERIFY(e.Accents && e.Traits && !e.ResultatAffiche);
    QCOMPARE(e.NbErreurs + e.NbOublis + e.NbAides + e.Serie, 0);
}

// Presses of every mouse button on the play area change neither the state nor the picture.
void TestGeneral::clickOnPlayAreaDoesNothing()
{
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *image = w.findChild<QWidget *>(QStringLiteral("ImageJeu"));
    const EtatJeu avant = w.etat();
    const QImage imageAvant = w.canevas().image.copy();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(image, b, {}, QPoint(150, 100));
        QTest::mouseDClick(image, b, {}, QPoint(150, 100));
    }
    QVERIFY(w.etat() == avant);
    QCOMPARE(w.canevas().image, imageAvant);
}

void TestGeneral::typedKeysBecomeWindows1252Bytes_data()
{
    QTest::addColumn<int>("touche");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << QByteArray("\x1b");
    QTest::newRow("Escape without text") << int(Qt::Key_Escape) << "" << QByteArray("\x1b");
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r" << QByteArray("\r");
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "" << QByteArray("\r");
    QTest::newRow("letter") << int(Qt::Key_B) << "b" << QByteArray("b");
    QTest::newRow("capital") << int(Qt::Key_B) << "B" << QByteArray("B");
    QTest::newRow("space") << int(Qt::Key_Space) << " " << QByteArray(" ");
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << "é" << QByteArray("\xe9");
    QTest::newRow("c cedilla") << int(Qt::Key_Ccedilla) << "ç" << QByteArray("\xe7");
    QTest::newRow("oe ligature") << 0 << "œ" << QByteArray("\x9c");
    QTest::newRow("euro") << 0 << "€" << QByteArray("\x80");
    QTest::newRow("at sign") << int(Qt::Key_At) << "@" << QByteArray("@");
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "\x01" << QByteArray("\x01");
    QTest::newRow("no Windows-1252 code") << 0 << "ā" << QByteArray();
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "\t" << QByteArray("\t");
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << "\t" << QByteArray("\t");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << QByteArray("\b");
    // X11's text for Delete is the game's code of "â".
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << QByteArray();
    QTest::newRow("dead circumflex alone") << int(Qt::Key_Dead_Circumflex) << "^" << QByteArray();
    QTest::newRow("dead diaeresis alone") << int(Qt::Key_Dead_Diaeresis) << "¨" << QByteArray();
    QTest::newRow("Compose alone") << int(Qt::Key_Multi_key) << "" << QByteArray();
    QTest::newRow("unknown key with a character") << int(Qt::Key_unknown) << "ê" << QByteArray("\xea");
    const std::pair<const char *, Qt::Key> kSansCaractere[] = {
        {"Insert", Qt::Key_Insert},     {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
        {"Up", Qt::Key_Up},             {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},           {"Page Up", Qt::Key_PageUp},
        {"Page Down", Qt::Key_PageDown}, {"F1", Qt::Key_F1},         {"F11", Qt::Key_F11},
        {"F35", Qt::Key_F35},           {"Shift", Qt::Key_Shift},   {"Control", Qt::Key_Control},
        {"Alt", Qt::Key_Alt},           {"AltGr", Qt::Key_AltGr},   {"Meta", Qt::Key_Meta},
        {"Caps Lock", Qt::Key_CapsLock}, {"Num Lock", Qt::Key_NumLock},
        {"Menu", Qt::Key_Menu},         {"Print", Qt::Key_Print},   {"Pause", Qt::Key_Pause},
    };
    // Whatever text a platform attaches, these keys type nothing.
    for (const auto &[nom, touche] : kSansCaractere) {
        QTest::addRow("%s", nom) << int(touche) << "" << QByteArray();
        QTest::addRow("%s with text", nom) << int(touche) << "x" << QByteArray();
    }
}

void TestGeneral::composedTextBecomesWindows1252Bytes_data()
{
    QTest::addColumn<QString>("preedition");
    QTest::addColumn<QString>("validee");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("dead circumflex then e") << "" << "ê" << QByteArray("\xea");
    QTest::newRow("dead diaeresis then i") << "" << "ï" << QByteArray("\xef");
    QTest::newRow("composed capital") << "" << "Ê" << QByteArray("\xca");
    QTest::newRow("accent then a key it does not combine with") << "" << "^z" << QByteArray("^z");
    QTest::newRow("still composing") << "^" << "" << QByteArray();
    QTest::newRow("compose o e") << "" << "œ" << QByteArray("\x9c");
    QTest::newRow("no Windows-1252 code") << "" << "ŵ" << QByteArray();
}

void TestGeneral::composedTextBecomesWindows1252Bytes()
{
    QFETCH(QString, preedition);
    QFETCH(QString, validee);
    QFETCH(QByteArray, octets);
    QInputMethodEvent e(preedition, {});
    e.setCommitString(validee);
    QCOMPARE(octetsComposes(e), octets);
}

// Composed text reaches the game once, as typed characters: "ê" shows the ê of "fenêtre"; the
// window takes input method text while no control holds the focus.
void TestGeneral::composedTextReachesPlay()
{
    m_dossier->ajouteImage(QStringLiteral("FENETRE"));
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(w.inputMethodQuery(Qt::ImEnabled).toBool());
    const EtatJeu &e = w.etat();
    metEnJeuEnExerciceCinq(w, 229);
    QCOMPARE(e.Nom, versCp1252(u"fenêtre"));
    auto valide = [&w](const QString &texte) {
        QInputMethodEvent im;
        im.setCommitString(texte);
        QCoreApplication::sendEvent(&w, &im);
    };
    for (const char *lettres : {"f", "e", "n"})
        valide(QString::fromLatin1(lettres));
    QInputMethodEvent enCours(QStringLiteral("^"), {});
    QCoreApplication::sendEvent(&w, &enCours);
    QCOMPARE(e.NbErreurs, 0);
    valide(QStringLiteral("ê"));
    QCOMPARE(drapeaux(e), QStringLiteral("1111000"));
    QCOMPARE(e.NbErreurs, 0);
    // Two characters committed at once are two keys: the accent counts as a wrong key.
    valide(QStringLiteral("^t"));
    QCOMPARE(drapeaux(e), QStringLiteral("1111100"));
    QCOMPARE(e.NbErreurs, 1);
    // Delete, whose X11 text is the code of "â", is no wrong key.
    QTest::sendKeyEvent(QTest::Click, &w, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
    QCOMPARE(e.NbErreurs, 1);
    QCOMPARE(QApplication::focusWidget(), &w);
}

void TestGeneral::typedKeysBecomeWindows1252Bytes()
{
    QFETCH(int, touche);
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    const QKeyEvent e(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QCOMPARE(octetsTapes(e), octets);
}

// Keys typed on the window reach the game as Windows-1252 bytes: "é" shows the é, Escape gives
// a letter away, a capital is lowered, Enter assesses the word; a click on a button first
// takes no focus from the window.
void TestGeneral::typedKeysReachPlay()
{
    m_dossier->ajouteImage(QStringLiteral("ELEPHANT"));
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const EtatJeu &e = w.etat();
    metEnJeuEnExerciceCinq(w, 208);
    QCOMPARE(e.Nom, versCp1252(u"éléphant"));

    // The publisher button, with a program here that does nothing, is the one that opens no
    // window.
    QFile programme(QStringLiteral("plumerac.exe"));
    QVERIFY(programme.open(QIODevice::WriteOnly));
    programme.write("#!/bin/sh\n");
    programme.close();
    QVERIFY(programme.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QTest::mouseClick(bouton(w, "GlimaudPlumerac"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::sendKeyEvent(QTest::Click, &w, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    QVERIFY(e.Trouvees[1]);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(e.Trouvees[2]);
    QCOMPARE(e.NbAides, 1);
    QTest::sendKeyEvent(QTest::Click, &w, Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier);
    QCOMPARE(e.NbErreurs, 1);
    QTest::sendKeyEvent(QTest::Click, &w, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    QVERIFY(e.Trouvees[3]);
    QTest::keyClick(&w, Qt::Key_Space);
    QCOMPARE(e.NbErreurs, 1);
    QVERIFY(!e.ResultatAffiche);
    QTest::keyClick(&w, Qt::Key_Return);
    QVERIFY(e.ResultatAffiche);
}

// A picture that cannot be opened at start-up is reported in the error box with its path; the
// window opens all the same, holds the word, and draws no name for it.
void TestGeneral::startUpErrorIsShownAndTheGameGoesOn()
{
    QFile::remove(QStringLiteral("images/CANARD.bmp"));
    RepondeurBoites boites;
    TCadreGeneral w;
    QCOMPARE(boites.textes, QStringList{QStringLiteral("Ne peut ouvrir le fichier ./images/CANARD.bmp")});
    QCOMPARE(boites.titres, QStringList{QStringLiteral("Vistalou ?")});
    QCOMPARE(boites.icones.value(0), QMessageBox::Critical);
    QCOMPARE(w.etat().Nom, QByteArray("canard"));
    QCOMPARE(w.etat().CodeImage, QByteArray("CANARD"));
    // The picture and the letter row are left as they were: the plain play area.
    QCOMPARE(w.canevas().image.pixelColor(166, 160), QColor(0, 255, 255));

    // The next handler runs normally: a key redraws nothing without a name laid out, but an
    // error raised later is reported again.
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Return);
    QTRY_COMPARE(boites.textes.size(), 2);
    QVERIFY(boites.textes[1].startsWith(QStringLiteral("Ne peut ouvrir le fichier ./images/")));
}

// The word is said when it is laid out, when its last hidden letter shows and when the
// picture is pressed; never while a dialog is shown, which holds the voice silent.
void TestGeneral::wordsAreSaidWhenTheyAppearAndWhenComplete()
{
    m_dossier->ajouteToutesLesImages();
    TCadreGeneral w;
    QList<QByteArray> dits;
    QList<bool> suspensions;
    w.dire = [&dits](const QByteArray &nom) { dits << nom; };
    w.suspendParole = [&suspensions](bool s) { suspensions << s; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const EtatJeu &e = w.etat();
    changeParametres(w, [](ReglagesEnfant &r) {
        r.TypeExercice = 3;
        r.TailleMini = 3;
        r.TailleMaxi = 3;
    });
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(dits, QList<QByteArray>{e.Nom});
    const QByteArray nom = e.Nom;
    // Letters that do not finish the word say nothing; the last one says it again.
    for (int i = 0; i < nom.size(); ++i) {
        QCOMPARE(dits.size(), 1);
        QTest::keyClick(&w, Qt::Key_Escape);
    }
    QCOMPARE(dits, (QList<QByteArray>{nom, nom}));
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(dits.size(), 2);
    auto *image = w.findChild<QWidget *>(QStringLiteral("ImageJeu"));
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(dits, (QList<QByteArray>{nom, nom, nom}));
    // A dialog holds the voice silent while it is shown.
    // The rules dialog closes only from its button: ended here by hand once it shows.
    QTimer::singleShot(0, &w, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->done(0);
    });
    suspensions.clear();
    w.AproposdeMorbalin();
    QCOMPARE(suspensions, (QList<bool>{true, false}));
}

// A new word whose picture cannot be read, in play: its error box opens once, after the word
// is said, and the turn that told it is the one the window passes on.
void TestGeneral::aBrokenPictureInPlayIsShownOnce()
{
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
    RepondeurBoites boites;
    TCadreGeneral w;
    QList<QByteArray> dits;
    w.dire = [&dits, &boites](const QByteArray &nom) {
        QVERIFY(boites.textes.isEmpty());
        dits << nom;
    };
    std::vector<Tour> tours;
    connect(&w, &TCadreGeneral::tourJoue, &w, [&tours](const Tour &t) { tours.push_back(t); });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(boites.textes.size(), 1);
    QCOMPARE(tours.size(), size_t(1));
    QVERIFY(tours[0].nouveauMot && tours[0].imageIllisible);
    QCOMPARE(boites.textes[0], tours[0].imageIllisible->message);
    QCOMPARE(dits, QList<QByteArray>{w.etat().Nom});
}

// A key repaints the name's cells and nothing else, at every zoom; Enter in the discovery
// repaints the picture and the row.
void TestGeneral::turnsRepaintOnlyWhatChanged_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 1") << 1;
    QTest::newRow("zoom 2") << 2;
}

void TestGeneral::turnsRepaintOnlyWhatChanged()
{
    QFETCH(int, zoom);
    m_dossier->ajouteToutesLesImages();
    TCadreGeneral w(nullptr, {}, {}, zoom);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    metEnJeuEnExerciceCinq(w, 100);
    auto *image = w.findChild<QWidget *>(QStringLiteral("ImageJeu"));
    QCoreApplication::processEvents();
    Peintures peintures(image);
    QTest::keyClick(&w, Qt::Key_C);
    QTRY_VERIFY(!peintures.region.isEmpty());
    // "canard": six cells from x 130.
    QCOMPARE(peintures.region, QRegion(Zoom::agrandi(QRect(130, 150, 72, 29), zoom)));

    peintures.region = QRegion();
    reprendsAvec(w, [](EtatJeu &e) {
        e.TypeExercice = 1;
        e.ResultatAffiche = false;
    });
    // The game taken up repaints the whole area: that paint is not the turn's.
    QTRY_VERIFY(!peintures.region.isEmpty());
    peintures.region = QRegion();
    QTest::keyClick(&w, Qt::Key_Return);
    QTRY_VERIFY(!peintures.region.isEmpty());
    // The picture at its own size (the fixture's are small), and the whole row.
    const QSize taille =
        QImage(QStringLiteral("images/%1.bmp").arg(QLatin1String(w.etat().CodeImage))).size();
    const QRegion attendue = QRegion(Zoom::agrandi(QRect(QPoint(134, 50), taille), zoom))
                             + Zoom::agrandi(QRect(10, 150, 312, 29), zoom);
    QCOMPARE(peintures.region, attendue);
}

QTEST_MAIN(TestGeneral)
#include "tst_general.moc"
