#include "app/ChoixTouches.h"
#include "app/ClavierEcran.h"
#include "app/General.h"
#include "app/Options.h"
#include "app/StyleVistalou.h"
#include "assets/XpmEmbarques.h"
#include "controls/Glimaud.h"
#include "dialogs/Apropos.h"
#include "game/Catalogue.h"
#include "game/Lettrage.h"
#include "settings/Outils.h"
#include "settings/ReglageLettres.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"
#include "FixturesJeu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointingDevice>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <random>
#include <set>

namespace {

const QSize kJeu(TCadreGeneral::kLargeurClient, TCadreGeneral::kHauteurClient);

QImage vue(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage agrandie(const QImage &image, int zoom)
{
    return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage fixture(const char *nom)
{
    QImage i(QStringLiteral(VISTALOU_TEST_DATA "/%1.png").arg(QLatin1String(nom)));
    if (i.isNull())
        qFatal("no fixture %s", nom);
    return i.convertToFormat(QImage::Format_RGB32);
}

int indexDe(const char *nom)
{
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    for (int i = 0; i < catalogue.size(); ++i) {
        if (decoupeEntree(catalogue[i]).Nom == cp(nom))
            return i;
    }
    qFatal("no word %s", nom);
}

// The catalogue word as a new word of the exercise in the lettering, and the panel for it.
void enJeu(TCadreGeneral &w, const char *nom, int exercice, int lettrage)
{
    reprendsAvec(w, [&](EtatJeu &e) {
        e.TypeExercice = uint8_t(exercice);
        e.Caracteres = uint8_t(lettrage);
        e.NumMot = indexDe(nom);
        e.Trouvees.fill(false);
    });
}

QPointingDevice *doigt()
{
    static QPointingDevice *d = QTest::createTouchDevice();
    return d;
}

// A tap in the middle of a control, through the window as the toolkit delivers touch.
void tapeDoigt(QWidget *controle)
{
    QWidget *fenetre = controle->window();
    const QPoint p = controle->mapTo(fenetre, controle->rect().center());
    QTest::touchEvent(fenetre, doigt()).press(0, p);
    QTest::touchEvent(fenetre, doigt()).release(0, p);
    // The tap's click runs when the event loop is back.
    QCoreApplication::processEvents();
}

// While it lives, no two taps make a double tap, so that a test may tap the same picture
// button again at once (a child's second tap comes later than a test's).
class TapsEspaces {
public:
    TapsEspaces() : m_intervalle(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }
    ~TapsEspaces() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_intervalle); }

private:
    int m_intervalle;
};

// The key a keyboard presses for a Windows-1252 letter, with its text.
void tapeClavier(QWidget &w, char octet)
{
    const QString texte = depuisCp1252(QByteArray(1, octet));
    QKeyEvent appui(QEvent::KeyPress, texte[0].toUpper().unicode(), Qt::NoModifier, texte);
    QCoreApplication::sendEvent(&w, &appui);
}

// The cell of a character in a glyph master, worked out here from the masters' own layout
// (a to z, the dash and the blank, the three signs, then the accented letters), not from the
// game's tables: capitals hold the plain capital in the accented cells.
QImage celluleMaitre(uint8_t c, int lettrage)
{
    static const char *const kMaitres[] = {"glyphs/Alphabet.xpm", "glyphs/AlphaMin.xpm",
                                           "glyphs/AlphaMaj.xpm"};
    static const QString kAccents = QStringLiteral("âàéêèëîïôöûùüç");
    const QChar lettre = depuisCp1252(QByteArray(1, char(c)))[0];
    const int accent = int(kAccents.indexOf(lettre));
    const int cellule = accent >= 0 ? 30 + accent : c - 'a';
    return imageEmbarquee(kMaitres[lettrage - 1])
        .convertToFormat(QImage::Format_RGB32)
        .copy(0, 29 * cellule, 12, 29);
}

// The keys that show a letter of the word if pressed now.
QByteArray quiAvancent(const EtatJeu &etat, const QByteArray &touches)
{
    static EtatJeu essai;
    static Regles regles(essai);
    QByteArray avancent;
    for (char t : touches) {
        essai = etat;
        if (regles.appliqueTouche(minusculeCp1252(uint8_t(t))).lettreMontree)
            avancent += t;
    }
    return avancent;
}

bool resteACacher(const EtatJeu &e)
{
    for (int i = 1; i <= std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax); ++i) {
        if (!e.Trouvees[i] && !Lettrage::estSeparateur(uint8_t(e.Nom[i - 1])))
            return true;
    }
    return false;
}

} // namespace

class TestClavierEcran : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: the choice's default follows the devices this process has seen so far.
    void onByDefaultOnlyWhereTheOnlyPointerIsATouchScreen();
    void touchOnlyTellsTheDevices_data();
    void touchOnlyTellsTheDevices();

    void windowWithoutThePanelIsTheWindowAsItWas();
    void windowGrowsByThePanelAtEveryZoom_data();
    void windowGrowsByThePanelAtEveryZoom();
    void fullScreenCentresGameAndPanelOnBlue();
    void fullScreenKeepsTheGameLarge_data();
    void fullScreenKeepsTheGameLarge();
    void automaticZoomCountsThePanel_data();
    void automaticZoomCountsThePanel();

    void keysTypeAsTheKeyboard_data();
    void keysTypeAsTheKeyboard();
    void everyLetterAndTheWordsAccents_data();
    void everyLetterAndTheWordsAccents();
    void quickSecondTapTypesTheLetterAgain();
    void panelRepeatsAnswerAndNext();
    void glyphsAreTheLetteringsOwn_data();
    void glyphsAreTheLetteringsOwn();

    void fewKeysAlwaysAdvanceTheWord_data();
    void fewKeysAlwaysAdvanceTheWord();
    void fewKeysComeInANewOrderForEachWord();
    void fewKeysPlayWholeWordsInTheWindow_data();
    void fewKeysPlayWholeWordsInTheWindow();

    void parametersDialogSwitchesThePanel();
    void dialogsAndPictureTakeTaps();

private:
    std::unique_ptr<DossierJeu> m_dossier;
    // The choice is written here, never in the user's own settings.
    QTemporaryDir m_config;
};

void TestClavierEcran::initTestCase()
{
    QApplication::setStyle(new StyleVistalou);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
}

void TestClavierEcran::init()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vistalou"),
              QStringLiteral("vistalou"))
        .clear();
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteToutesLesImages();
    // The first word's picture as the grabs of the window have it.
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
}

void TestClavierEcran::cleanup()
{
    m_dossier.reset();
}

// With a mouse, or with nothing reported, the panel is off unless chosen; once this process
// has a touch screen for its only pointer, it is on; a parent's "non" stays "non".
void TestClavierEcran::onByDefaultOnlyWhereTheOnlyPointerIsATouchScreen()
{
    QVERIFY(!seulementTactile(QInputDevice::devices()));
    QCOMPARE(lisLettresEcran(), LettresEcran::Non);
    doigt();
    QVERIFY(seulementTactile(QInputDevice::devices()));
    QCOMPARE(lisLettresEcran(), LettresEcran::Toutes);
    {
        TCadreGeneral w;
        QCOMPARE(w.lettresEcran(), LettresEcran::Toutes);
        QCOMPARE(w.size(), TCadreGeneral::tailleClient(LettresEcran::Toutes));
    }
    ecritLettresEcran(LettresEcran::Non);
    QCOMPARE(lisLettresEcran(), LettresEcran::Non);
    TCadreGeneral w;
    QCOMPARE(w.size(), kJeu);
    QCOMPARE(w.clavierEcran(), nullptr);
    for (LettresEcran l : {LettresEcran::Quelques, LettresEcran::Toutes}) {
        ecritLettresEcran(l);
        QCOMPARE(lisLettresEcran(), l);
    }
    // A hand-edited value is no choice.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vistalou"),
              QStringLiteral("vistalou"))
        .setValue(QStringLiteral("lettres/ecran"), QStringLiteral("beaucoup"));
    QCOMPARE(lisLettresEcran(), LettresEcran::Toutes);
}

void TestClavierEcran::touchOnlyTellsTheDevices_data()
{
    using T = QInputDevice::DeviceType;
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<bool>("tactile");
    const auto ligne = [](const char *nom, QList<T> types, QStringList noms, bool tactile) {
        QList<int> t;
        for (T type : types)
            t << int(type);
        QTest::newRow(nom) << t << noms << tactile;
    };
    ligne("nothing", {}, {}, false);
    ligne("toolkit's stand-in pointer", {T::Mouse}, {"core pointer"}, false);
    ligne("a mouse", {T::Mouse}, {"Logitech USB Optical Mouse"}, false);
    ligne("a touch screen", {T::TouchScreen}, {"ELAN Touchscreen"}, true);
    ligne("X11 with a touch screen",
          {T::Mouse, T::Keyboard, T::Mouse, T::Keyboard, T::TouchScreen, T::Keyboard},
          {"Virtual core pointer", "Virtual core keyboard", "Virtual core XTEST pointer",
           "Virtual core XTEST keyboard", "ELAN Touchscreen", "AT keyboard"},
          true);
    ligne("X11 with a mouse", {T::Mouse, T::Mouse, T::Mouse},
          {"Virtual core pointer", "Virtual core XTEST pointer", "Xvfb mouse"}, false);
    ligne("touch screen and a touch pad", {T::TouchScreen, T::TouchPad},
          {"ELAN Touchscreen", "SynPS/2 Touchpad"}, false);
    ligne("touch screen and a pen", {T::TouchScreen, T::Stylus}, {"Wacom touch", "Wacom pen"},
          false);
    ligne("keyboard only", {T::Keyboard}, {"AT keyboard"}, false);
}

void TestClavierEcran::touchOnlyTellsTheDevices()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, noms);
    QFETCH(bool, tactile);
    std::vector<std::unique_ptr<QInputDevice>> appareils;
    QList<const QInputDevice *> liste;
    for (int i = 0; i < types.size(); ++i) {
        // The toolkit's stand-in has system id 1; the others are numbered as X11 does.
        appareils.push_back(std::make_unique<QInputDevice>(
            noms[i], noms[i] == QLatin1String("core pointer") ? 1 : 2 + i,
            QInputDevice::DeviceType(types[i])));
        liste << appareils.back().get();
    }
    QCOMPARE(seulementTactile(liste), tactile);
}

// Off, the window is the one it always was, pixel for pixel (grabs taken before the panel
// existed), at start and with an assessment; switched on and off again, it is that window
// again.
void TestClavierEcran::windowWithoutThePanelIsTheWindowAsItWas()
{
    ecritLettresEcran(LettresEcran::Non);
    for (int allerRetour = 0; allerRetour < 2; ++allerRetour) {
        TCadreGeneral w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (allerRetour) {
            changeParametres(w, [](ReglagesEnfant &r) { r.lettresEcran = uint8_t(LettresEcran::Quelques); });
            QCOMPARE(w.size(), TCadreGeneral::tailleClient(LettresEcran::Quelques));
            changeParametres(w, [](ReglagesEnfant &r) { r.lettresEcran = uint8_t(LettresEcran::Non); });
        }
        QCOMPARE(w.size(), kJeu);
        QCOMPARE(w.maximumSize(), kJeu);
        QCOMPARE(w.pos(), QPoint(301, 130));
        QCOMPARE(vue(w), fixture("fenetre-depart"));
        metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
        w.Play('c');
        w.Play('x');
        w.Reponse();
        w.Jeu_Suivant();
        QCOMPARE(vue(w), fixture("fenetre-bilan"));
    }
}

void TestClavierEcran::windowGrowsByThePanelAtEveryZoom_data()
{
    QTest::addColumn<int>("forme");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("hauteur");
    for (int zoom = 1; zoom <= 4; ++zoom) {
        QTest::addRow("every letter, zoom %d", zoom) << int(LettresEcran::Toutes) << zoom << 152;
        QTest::addRow("a few letters, zoom %d", zoom) << int(LettresEcran::Quelques) << zoom << 72;
    }
}

// The window is the game with the panel under it: the game's part is the window as it always
// was at that zoom, each key is 9 mm at least on a 96 dpi screen (34 px), and the panel shows
// the window's blue between its keys.
void TestClavierEcran::windowGrowsByThePanelAtEveryZoom()
{
    QFETCH(int, forme);
    QFETCH(int, zoom);
    QFETCH(int, hauteur);
    const auto lettres = LettresEcran(forme);
    ecritLettresEcran(lettres);
    TCadreGeneral w(nullptr, {}, {}, zoom);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize client(331, 291 + hauteur);
    QCOMPARE(TCadreGeneral::tailleClient(lettres), client);
    // A zoom the screen does not hold with the panel is brought down to one it holds.
    const QSize ecran = w.screen()->geometry().size();
    zoom = std::min(zoom, std::min(ecran.width() / client.width(), ecran.height() / client.height()));
    QCOMPARE(Zoom::de(&w), std::max(zoom, 1));
    QCOMPARE(w.size(), client * zoom);
    QCOMPARE(w.maximumSize(), client * zoom);
    ClavierEcran *c = w.clavierEcran();
    QVERIFY(c && c->isVisible());
    QCOMPARE(c->geometry(), QRect(0, 291 * zoom, 331 * zoom, hauteur * zoom));
    const QImage image = vue(w);
    QCOMPARE(image.copy(QRect(QPoint(), kJeu * zoom)), agrandie(fixture("fenetre-depart"), zoom));
    QCOMPARE(image.pixelColor(1, 292 * zoom), QColor(0, 0, 255));

    const QList<TGlimaud *> boutons = c->findChildren<TGlimaud *>();
    QCOMPARE(boutons.size(), c->touches().size() + 2);
    QRegion occupe;
    for (TGlimaud *b : boutons) {
        if (b->isHidden())
            continue;
        QVERIFY2(b->width() >= 34 * zoom && b->height() >= 34 * zoom, qPrintable(b->objectName()));
        QVERIFY(c->rect().contains(b->geometry()));
        QVERIFY(!occupe.intersects(b->geometry()));
        occupe += b->geometry();
    }
}

// Full screen: the game and the panel together at the largest zoom that fits, centred on the
// blue field; the keys play there as in the window.
void TestClavierEcran::fullScreenCentresGameAndPanelOnBlue()
{
    ecritLettresEcran(LettresEcran::Toutes);
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setPleinEcran(true);
    const QSize ecran = w.screen()->geometry().size();
    QTRY_COMPARE(w.size(), ecran);
    const QSize client = TCadreGeneral::tailleClient(LettresEcran::Toutes);
    const std::optional<TCadreGeneral::PlanPleinEcran> plan =
        TCadreGeneral::planPleinEcran(ecran, LettresEcran::Toutes);
    QVERIFY(plan);
    const int zoom = plan->zoomJeu;
    QCOMPARE(Zoom::de(&w), zoom);
    const QPoint origine = plan->origineJeu;
    QCOMPARE(w.findChild<QWidget *>(QStringLiteral("ImageJeu"))->geometry(),
             QRect(origine, QSize(331, 255) * zoom));
    ClavierEcran *c = w.clavierEcran();
    QCOMPARE(c->geometry(), plan->panneau);
    QCOMPARE(c->touche('c')->width(), 36 * plan->zoomPanneau);
    const QImage image = vue(w);
    QCOMPARE(image.copy(QRect(origine, kJeu * zoom)), agrandie(fixture("fenetre-depart"), zoom));
    QCOMPARE(image.pixelColor(0, ecran.height() - 1), QColor(0, 0, 255));

    enJeu(w, "canard", Exercice::Entrainement, Lettrage::Attachees);
    tapeDoigt(c->touche('c'));
    QCOMPARE(drapeaux(w.etat()), QStringLiteral("100000"));
    w.setPleinEcran(false);
    QTRY_COMPARE(w.size(), client);
    QCOMPARE(c->geometry(), QRect(0, 291, 331, 152));
    QCOMPARE(c->touche('c')->width(), 36);
}

// In full screen the game keeps the zoom it has without the panel, or one step less, and the
// panel's keys are at least 15 mm wide at 96 dpi, under the game or beside it, nothing over
// the game and nothing off the screen.
void TestClavierEcran::fullScreenKeepsTheGameLarge_data()
{
    QTest::addColumn<QSize>("ecran");
    QTest::addColumn<int>("forme");
    for (const QSize ecran : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080),
                              QSize(3840, 2160)})
        for (const LettresEcran forme : {LettresEcran::Toutes, LettresEcran::Quelques})
            QTest::addRow("%dx%d, %s", ecran.width(), ecran.height(),
                          forme == LettresEcran::Toutes ? "every letter" : "a few")
                << ecran << int(forme);
}

void TestClavierEcran::fullScreenKeepsTheGameLarge()
{
    QFETCH(QSize, ecran);
    QFETCH(int, forme);
    const LettresEcran lettres = LettresEcran(forme);
    const std::optional<TCadreGeneral::PlanPleinEcran> plan =
        TCadreGeneral::planPleinEcran(ecran, lettres);
    QVERIFY(plan);
    const int sans = Zoom::quiTient(ecran, QSize(331, 291));
    QVERIFY(plan->zoomJeu >= sans - 1);
    const int touche = ClavierEcran::largeurTouche(lettres) * plan->zoomPanneau;
    QVERIFY(touche >= TCadreGeneral::kLargeurToucheMin);
    const QRect jeu(plan->origineJeu, QSize(331, 291) * plan->zoomJeu);
    QVERIFY(QRect(QPoint(), ecran).contains(jeu));
    QVERIFY(QRect(QPoint(), ecran).contains(plan->panneau));
    QVERIFY(!jeu.intersects(plan->panneau));
    qInfo("%dx%d: game at zoom %d (%d without the panel), keys %d px = %.1f mm at 96 dpi, %s",
          ecran.width(), ecran.height(), plan->zoomJeu, sans, touche, touche * 25.4 / 96,
          plan->panneau.top() >= jeu.bottom() ? "under" : "beside");
}

void TestClavierEcran::automaticZoomCountsThePanel_data()
{
    QTest::addColumn<QSize>("disponible");
    QTest::addColumn<int>("forme");
    QTest::addColumn<int>("zoom");
    const int non = int(LettresEcran::Non);
    const int toutes = int(LettresEcran::Toutes);
    const int quelques = int(LettresEcran::Quelques);
    QTest::newRow("1024x768, none") << QSize(1024, 768) << non << 2;
    QTest::newRow("1024x768, every letter") << QSize(1024, 768) << toutes << 1;
    QTest::newRow("1024x768, a few") << QSize(1024, 768) << quelques << 1;
    QTest::newRow("1366x741, a few") << QSize(1366, 741) << quelques << 1;
    QTest::newRow("1920x1080, none") << QSize(1920, 1080) << non << 3;
    QTest::newRow("1920x1080, every letter") << QSize(1920, 1080) << toutes << 2;
    QTest::newRow("1920x1080, a few") << QSize(1920, 1080) << quelques << 2;
    QTest::newRow("2560x1440, every letter") << QSize(2560, 1440) << toutes << 2;
    QTest::newRow("2560x1440, a few") << QSize(2560, 1440) << quelques << 3;
    QTest::newRow("3840x2160, every letter") << QSize(3840, 2160) << toutes << 4;
}

// --zoom auto makes the whole window fit, the panel with the game.
void TestClavierEcran::automaticZoomCountsThePanel()
{
    QFETCH(QSize, disponible);
    QFETCH(int, forme);
    QFETCH(int, zoom);
    QCOMPARE(zoomAutomatique(disponible, TCadreGeneral::tailleClient(LettresEcran(forme))), zoom);
}

void TestClavierEcran::keysTypeAsTheKeyboard_data()
{
    QTest::addColumn<int>("forme");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    const int toutes = int(LettresEcran::Toutes);
    const int quelques = int(LettresEcran::Quelques);
    QTest::newRow("every letter, pâté, warm-up, joined") << toutes << "pâté" << 3 << 1;
    QTest::newRow("every letter, hélicoptère, graded, print") << toutes << "hélicoptère" << 5 << 2;
    QTest::newRow("every letter, théière, training, capitals") << toutes << "théière" << 4 << 3;
    QTest::newRow("every letter, garçon, challenge, joined") << toutes << "garçon" << 6 << 1;
    QTest::newRow("every letter, canard, first steps, print") << toutes << "canard" << 2 << 2;
    QTest::newRow("every letter, dé à coudre, discovery, joined")
        << toutes << "dé à coudre" << 1 << 1;
    QTest::newRow("a few, hélicoptère, training, print") << quelques << "hélicoptère" << 4 << 2;
    QTest::newRow("a few, pâté, warm-up, capitals") << quelques << "pâté" << 3 << 3;
    QTest::newRow("a few, garçon, graded, joined") << quelques << "garçon" << 5 << 1;
    QTest::newRow("a few, épingle de sûreté, warm-up, print")
        << quelques << "épingle de sûreté" << 3 << 2;
}

// From the same turn, a tap on a key, a click on it and the keyboard's key of its letter play
// the same turn: the same state, the same outcome, the same play area. Every key is tried.
void TestClavierEcran::keysTypeAsTheKeyboard()
{
    QFETCH(int, forme);
    QFETCH(QString, nom);
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    ecritLettresEcran(LettresEcran(forme));
    TCadreGeneral clavier, tactile, souris;
    changeParametres(clavier, [](ReglagesEnfant &r) { r.lettresEcran = uint8_t(LettresEcran::Non); });
    TCadreGeneral *const fenetres[] = {&clavier, &tactile, &souris};
    Tour tours[3];
    for (int i = 0; i < 3; ++i) {
        if (ClavierEcran *c = fenetres[i]->clavierEcran())
            c->setSourceGraine([] { return 7u; });
        fenetres[i]->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetres[i]));
        enJeu(*fenetres[i], qPrintable(nom), exercice, lettrage);
        connect(fenetres[i], &TCadreGeneral::tourJoue, this,
                [&tours, i](const Tour &t) { tours[i] = t; });
    }
    const EtatJeu depart = clavier.etat();
    const QByteArray touches = tactile.clavierEcran()->touches();
    QCOMPARE(souris.clavierEcran()->touches(), touches);
    QVERIFY(touches.size() >= 4);
    for (char t : touches) {
        for (TCadreGeneral *f : fenetres) {
            f->reprendsPartie([&depart](EtatJeu &e) {
                e = depart;
                return true;
            });
            if (ClavierEcran *c = f->clavierEcran())
                c->metAJour();
        }
        tapeClavier(clavier, t);
        tapeDoigt(tactile.clavierEcran()->touche(uint8_t(t)));
        QTest::mouseClick(souris.clavierEcran()->touche(uint8_t(t)), Qt::LeftButton);
        const QString cas = QStringLiteral("key %1").arg(depuisCp1252(QByteArray(1, t)));
        QVERIFY2(tours[0].touche == minusculeCp1252(uint8_t(t)), qPrintable(cas));
        for (int i = 1; i < 3; ++i) {
            QVERIFY2(fenetres[i]->etat() == clavier.etat(), qPrintable(cas));
            QVERIFY2(tours[i] == tours[0], qPrintable(cas));
            QVERIFY2(fenetres[i]->canevas().image == clavier.canevas().image, qPrintable(cas));
        }
    }
}

void TestClavierEcran::everyLetterAndTheWordsAccents_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<QString>("accents");
    QTest::newRow("hélicoptère, joined") << "hélicoptère" << 1 << "éè";
    QTest::newRow("hélicoptère, print") << "hélicoptère" << 2 << "éè";
    QTest::newRow("hélicoptère, capitals") << "hélicoptère" << 3 << "";
    QTest::newRow("épingle de sûreté, print") << "épingle de sûreté" << 2 << "éû";
    QTest::newRow("garçon, joined") << "garçon" << 1 << "ç";
    QTest::newRow("clé à molette, print") << "clé à molette" << 2 << "éà";
    QTest::newRow("canard, joined") << "canard" << 1 << "";
}

// Every letter in alphabetical order on three rows of nine, then the answer button, the
// accented letters the word needs and the next button; capitals need none, their plain keys
// type them. Separators are shown from the start and never typed: no key.
void TestClavierEcran::everyLetterAndTheWordsAccents()
{
    QFETCH(QString, nom);
    QFETCH(int, lettrage);
    QFETCH(QString, accents);
    ecritLettresEcran(LettresEcran::Toutes);
    TCadreGeneral w;
    enJeu(w, qPrintable(nom), Exercice::Echauffement, lettrage);
    ClavierEcran *c = w.clavierEcran();
    QCOMPARE(c->touches(), QByteArray("abcdefghijklmnopqrstuvwxyz") + versCp1252(accents));
    QCOMPARE(c->touche('a')->geometry(), QRect(3, 4, 36, 36));
    QCOMPARE(c->touche('i')->geometry(), QRect(3 + 8 * 36, 4, 36, 36));
    QCOMPARE(c->touche('j')->geometry(), QRect(3, 40, 36, 36));
    QCOMPARE(c->touche('z')->geometry(), QRect(3 + 7 * 36, 76, 36, 36));
    QCOMPARE(c->boutonReponse()->geometry(), QRect(3, 112, 36, 36));
    QCOMPARE(c->boutonSuite()->geometry(), QRect(3 + 8 * 36, 112, 36, 36));
    const QByteArray a = versCp1252(accents);
    for (int i = 0; i < a.size(); ++i) {
        const int colonne = 1 + (7 - int(a.size())) / 2 + i;
        QCOMPARE(c->touche(uint8_t(a[i]))->geometry(), QRect(3 + colonne * 36, 112, 36, 36));
    }
}

// Two quick taps on a key are two letters ("ll" of "ballon"), where a picture button would
// take the second as a double click. (A mouse's double click is the button's own test: here
// QTest would send the double click alone, without the presses around it.)
void TestClavierEcran::quickSecondTapTypesTheLetterAgain()
{
    ecritLettresEcran(LettresEcran::Toutes);
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    enJeu(w, "ballon", Exercice::Evaluation, Lettrage::Imprimerie);
    ClavierEcran *c = w.clavierEcran();
    for (char t : QByteArray("ball"))
        tapeDoigt(c->touche(uint8_t(t)));
    QCOMPARE(drapeaux(w.etat()), QStringLiteral("111100"));
    QTest::mouseClick(c->touche('o'), Qt::LeftButton);
    tapeDoigt(c->touche('n'));
    tapeDoigt(c->touche('n'));
    QCOMPARE(drapeaux(w.etat()), QStringLiteral("111111"));
    // The second n was a key too many: an error, as on a keyboard.
    QCOMPARE(w.etat().NbErreurs, 1);
}

// The panel's answer and next buttons are the window's: the same pictures, hints and turns.
void TestClavierEcran::panelRepeatsAnswerAndNext()
{
    ecritLettresEcran(LettresEcran::Quelques);
    TCadreGeneral w, temoin;
    changeParametres(temoin, [](ReglagesEnfant &r) { r.lettresEcran = uint8_t(LettresEcran::Non); });
    // Both through the dialog's OK, so that the two states agree on it.
    changeParametres(w, [](ReglagesEnfant &) {});
    for (TCadreGeneral *f : {&w, &temoin}) {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        enJeu(*f, "canard", Exercice::Evaluation, Lettrage::Attachees);
        f->setSourceGraine([] { return 3u; });
    }
    TapsEspaces espaces;
    ClavierEcran *c = w.clavierEcran();
    auto *annul = temoin.findChild<TGlimaud *>(QStringLiteral("GlimaudAnnul"));
    auto *ok = temoin.findChild<TGlimaud *>(QStringLiteral("GlimaudOK"));
    QCOMPARE(c->boutonReponse()->BitmapUp(), annul->BitmapUp());
    QCOMPARE(c->boutonSuite()->BitmapDown(), ok->BitmapDown());
    QCOMPARE(c->boutonReponse()->Hint(), QStringLiteral("Réponse"));
    QCOMPARE(c->boutonSuite()->Hint(), QStringLiteral("Suite"));
    QVERIFY(c->boutonReponse()->ShowHint() && c->boutonSuite()->ShowHint());

    // The answer, the assessment, and the next word.
    for (int i = 0; i < 3; ++i) {
        TGlimaud *b = i == 0 ? c->boutonReponse() : c->boutonSuite();
        tapeDoigt(b);
        QTest::mouseClick(i == 0 ? annul : ok, Qt::LeftButton);
        QVERIFY(w.etat() == temoin.etat());
        QCOMPARE(vue(w).copy(QRect(QPoint(), kJeu)), vue(temoin));
    }
    QVERIFY(w.etat().NumMot != EtatJeu::kMotDeDepart);
}

void TestClavierEcran::glyphsAreTheLetteringsOwn_data()
{
    QTest::addColumn<int>("forme");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<int>("zoom");
    for (int lettrage = 1; lettrage <= 3; ++lettrage) {
        for (int zoom = 1; zoom <= 2; ++zoom) {
            QTest::addRow("every letter, lettering %d, zoom %d", lettrage, zoom)
                << int(LettresEcran::Toutes) << lettrage << zoom;
            QTest::addRow("a few, lettering %d, zoom %d", lettrage, zoom)
                << int(LettresEcran::Quelques) << lettrage << zoom;
        }
    }
}

// Each key shows its letter's cell of the lettering's own glyph master, each pixel a block
// (twice as large on the few big keys), raised; held by a finger, it shows pressed, the
// glyph one pixel lower and to the right.
void TestClavierEcran::glyphsAreTheLetteringsOwn()
{
    QFETCH(int, forme);
    QFETCH(int, lettrage);
    QFETCH(int, zoom);
    ecritLettresEcran(LettresEcran(forme));
    TCadreGeneral w(nullptr, {}, {}, zoom);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // As large as the screen holds (the suite also runs on a screen that holds them all).
    zoom = Zoom::de(&w);
    // Its four letters are all hidden: all four are among the few keys.
    enJeu(w, forme == int(LettresEcran::Toutes) ? "hélicoptère" : "pâté", Exercice::Echauffement,
          lettrage);
    ClavierEcran *c = w.clavierEcran();
    const int echelle = forme == int(LettresEcran::Quelques) ? 2 : 1;
    bool accent = false;
    for (char t : c->touches()) {
        TGlimaud *b = c->touche(uint8_t(t));
        const QSize taille = b->size() / zoom;
        const QImage cellule = agrandie(celluleMaitre(uint8_t(t), lettrage), echelle * zoom);
        const QRect ou = Zoom::agrandi(ClavierEcran::endroitGlyphe(taille, echelle, false), zoom);
        const QImage image = vue(*b);
        QVERIFY2(image.copy(ou) == cellule, qPrintable(b->objectName()));
        QCOMPARE(image.pixelColor(0, 0), QColor(255, 255, 255));
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(7, 7, 7));
        accent = accent || Lettrage::estAccentuee(uint8_t(t));
    }
    // In the lowercase letterings the word's accented letters have keys of their own.
    QCOMPARE(accent, lettrage != Lettrage::Majuscules);

    TGlimaud *b = c->touche(uint8_t(c->touches()[0]));
    const QPoint milieu = b->mapTo(&w, b->rect().center());
    QTest::touchEvent(&w, doigt()).press(0, milieu);
    QVERIFY(b->Pressed());
    const QRect ou =
        Zoom::agrandi(ClavierEcran::endroitGlyphe(b->size() / zoom, echelle, true), zoom);
    const QImage enfoncee = vue(*b);
    QCOMPARE(enfoncee.copy(ou),
             agrandie(celluleMaitre(uint8_t(c->touches()[0]), lettrage), echelle * zoom));
    QCOMPARE(enfoncee.pixelColor(0, 0), QColor(0x77, 0x77, 0x77));
    // Slid off and lifted: no letter.
    const EtatJeu avant = w.etat();
    QTest::touchEvent(&w, doigt()).move(0, QPoint(1, 1));
    QTest::touchEvent(&w, doigt()).release(0, QPoint(1, 1));
    QCoreApplication::processEvents();
    QVERIFY(w.etat() == avant);
    QVERIFY(!b->Pressed());
}

void TestClavierEcran::fewKeysAlwaysAdvanceTheWord_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    for (int exercice = 1; exercice <= 7; ++exercice) {
        for (int lettrage = 1; lettrage <= 3; ++lettrage)
            QTest::addRow("exercise %d, lettering %d", exercice, lettrage) << exercice << lettrage;
    }
}

// Over many words drawn as the game draws them, every turn's few keys are four to six
// different letters with one at least that shows a letter of the word (the next one from
// exercise 4 on), and the word is played to its end with them alone, wrong keys among the
// right ones.
void TestClavierEcran::fewKeysAlwaysAdvanceTheWord()
{
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    Partie p;
    p.modifie([&](EtatJeu &e) { e.TypeExercice = uint8_t(exercice); });
    p.modifie([&](EtatJeu &e) { e.Caracteres = uint8_t(lettrage); });
    std::mt19937 hasard(uint32_t(exercice * 10 + lettrage));
    std::set<int> mots;
    int tours = 0;
    for (int mot = 0; mot < 300; ++mot) {
        p.jeu.NouveauMot();
        mots.insert(p.etat.NumMot);
        const uint32_t graine = hasard();
        int coups = 0;
        while (resteACacher(p.etat)) {
            const QByteArray touches = quelquesTouches(p.etat, graine);
            const QString cas = QStringLiteral("%1, keys %2")
                                    .arg(depuisCp1252(p.etat.Nom), depuisCp1252(touches));
            QVERIFY2(touches.size() >= 4 && touches.size() <= 6, qPrintable(cas));
            QVERIFY2(std::set<char>(touches.begin(), touches.end()).size() == size_t(touches.size()),
                     qPrintable(cas));
            const QByteArray avancent = quiAvancent(p.etat, touches);
            QVERIFY2(!avancent.isEmpty(), qPrintable(cas));
            if (exercice >= Exercice::Entrainement)
                QVERIFY2(avancent.size() == 1, qPrintable(cas));
            const QByteArray choix = hasard() % 3 == 0 ? touches : avancent;
            p.jeu.Play(choix[int(hasard() % uint32_t(choix.size()))]);
            ++tours;
            QVERIFY2(++coups < 200, qPrintable(cas));
        }
    }
    QVERIFY(mots.size() > 100);
    QVERIFY(exercice == Exercice::Decouverte || tours > 1000);
}

// Each word's seed gives its own order: the same word shows in many orders.
void TestClavierEcran::fewKeysComeInANewOrderForEachWord()
{
    Partie p;
    p.nouveauNom(cp("hélicoptère"), Exercice::Echauffement, Lettrage::Imprimerie);
    std::set<QByteArray> ordres;
    for (uint32_t graine = 0; graine < 50; ++graine) {
        const QByteArray t = quelquesTouches(p.etat, graine);
        QCOMPARE(t.size(), 6);
        ordres.insert(t);
    }
    QVERIFY(ordres.size() > 40);
}

void TestClavierEcran::fewKeysPlayWholeWordsInTheWindow_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    QTest::newRow("warm-up, joined") << 3 << 1;
    QTest::newRow("graded, print") << 5 << 2;
    QTest::newRow("challenge, capitals") << 6 << 3;
}

// In the window, with fingers only: after each turn the keys hold one that shows a letter,
// each word brings its keys, the wrong taps count as the keyboard's errors in the
// assessment, and Suite on the panel brings the next word.
void TestClavierEcran::fewKeysPlayWholeWordsInTheWindow()
{
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    ecritLettresEcran(LettresEcran::Quelques);
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    uint32_t graine = 11;
    w.setSourceGraine([&graine] { return graine++; });
    TapsEspaces espaces;
    ClavierEcran *c = w.clavierEcran();
    c->setSourceGraine([&graine] { return graine++ * 7919u; });
    const EtatJeu &e = w.etat();
    changeParametres(w, [&](ReglagesEnfant &r) {
        r.TypeExercice = uint8_t(exercice);
        r.Caracteres = uint8_t(lettrage);
    });
    std::optional<Bilan> bilan;
    connect(&w, &TCadreGeneral::tourJoue, this, [&bilan](const Tour &t) {
        if (t.bilan)
            bilan = t.bilan;
    });
    std::mt19937 hasard(5);
    for (int mot = 0; mot < 15; ++mot) {
        // The next word; in the graded exercises, the start word's assessment comes first.
        tapeDoigt(c->boutonSuite());
        if (!resteACacher(e))
            tapeDoigt(c->boutonSuite());
        QVERIFY(resteACacher(e));
        const QByteArray nom = e.Nom;
        int erreurs = 0;
        while (resteACacher(e)) {
            const QByteArray touches = c->touches();
            const QByteArray avancent = quiAvancent(e, touches);
            QVERIFY2(!avancent.isEmpty(), qPrintable(depuisCp1252(nom + " " + touches)));
            const bool juste = hasard() % 4 != 0;
            char t = avancent[0];
            if (!juste) {
                for (char autre : touches) {
                    if (!avancent.contains(autre))
                        t = autre;
                }
            }
            if (!avancent.contains(t))
                ++erreurs;
            tapeDoigt(c->touche(uint8_t(t)));
        }
        if (exercice >= Exercice::Evaluation) {
            bilan.reset();
            tapeDoigt(c->boutonSuite());
            QVERIFY(bilan);
            QCOMPARE(bilan->nombres[2], erreurs);
        }
        QCOMPARE(e.Nom, nom);
    }
}

// The parameters dialog sets the panel: the window grows or shrinks at once, the choice is
// kept for the next start, cancel keeps what was; all done with fingers. The taps in the
// dialog carry the number of the finger whose tap opened it, as a platform that numbers
// fingers by slot gives them.
void TestClavierEcran::parametersDialogSwitchesThePanel()
{
    ecritLettresEcran(LettresEcran::Non);
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TapsEspaces espaces;
    const auto choisit = [&w](int choix, bool valide) {
        pendantParametres([choix, valide](TOKBottomDlgParam &d) {
            QCOMPARE(d.ListeLettres->count(), 3);
            QCOMPARE(d.ListeLettres->itemText(2), QStringLiteral("quelques lettres"));
            d.ListeLettres->setCurrentIndex(choix);
            tapeDoigt(valide ? d.Glimaud1 : d.Glimaud2);
        });
        tapeDoigt(w.findChild<TGlimaud *>(QStringLiteral("GlimaudOutils")));
    };
    choisit(int(LettresEcran::Quelques), true);
    QCOMPARE(w.lettresEcran(), LettresEcran::Quelques);
    QCOMPARE(w.size(), TCadreGeneral::tailleClient(LettresEcran::Quelques));
    QVERIFY(w.clavierEcran()->isVisible());
    QCOMPARE(lisLettresEcran(), LettresEcran::Quelques);

    choisit(int(LettresEcran::Toutes), false);
    QCOMPARE(w.lettresEcran(), LettresEcran::Quelques);
    QCOMPARE(lisLettresEcran(), LettresEcran::Quelques);

    // The lettering changed in the dialog shows on the keys at once.
    changeParametres(w, [](ReglagesEnfant &r) { r.Caracteres = Lettrage::Majuscules; });
    choisit(int(LettresEcran::Toutes), true);
    QCOMPARE(w.size(), TCadreGeneral::tailleClient(LettresEcran::Toutes));
    TGlimaud *a = w.clavierEcran()->touche('a');
    const QImage image = vue(*a);
    QCOMPARE(image.copy(ClavierEcran::endroitGlyphe(a->size(), 1, false)), celluleMaitre('a', 3));

    choisit(int(LettresEcran::Non), true);
    QCOMPARE(w.size(), kJeu);
    QVERIFY(!w.clavierEcran()->isVisible());
    QCOMPARE(lisLettresEcran(), LettresEcran::Non);
    TCadreGeneral suivante;
    QCOMPARE(suivante.size(), kJeu);
}

// Taps reach the dialogs' own controls through the toolkit's touch-to-mouse, the picture
// buttons through their own touch; a tap on the picture says the word again.
void TestClavierEcran::dialogsAndPictureTakeTaps()
{
    EtatJeu e;
    e.Init();
    {
        TOKBottomDlgParam d(ReglagesEnfant::de(e, true, false, 0));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        tapeDoigt(d.GroupeExercices->item(4));
        QVERIFY(d.GroupeExercices->item(4)->isChecked());
        tapeDoigt(d.BoxTraits);
        QVERIFY(!d.BoxTraits->isChecked());
        tapeDoigt(d.Glimaud1);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.choix());
        QCOMPARE(d.choix()->TypeExercice, uint8_t(5));
        QVERIFY(!d.choix()->Traits);
    }
    {
        TOKBottomDlgLogo d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        tapeDoigt(d.findChild<TGlimaud *>(QStringLiteral("Glimaud2")));
        QTRY_VERIFY(!d.isVisible());
    }
    ecritLettresEcran(LettresEcran::Non);

    // The error box's own button: a start without the first word's picture.
    QFile::remove(QStringLiteral("images/CANARD.bmp"));
    bool tapee = false;
    bool restee = false;
    QTimer minuterie;
    connect(&minuterie, &QTimer::timeout, this, [&tapee, &restee] {
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!boite || !boite->isVisible())
            return;
        if (!tapee) {
            tapee = true;
            tapeDoigt(boite->button(QMessageBox::Ok));
        } else {
            // The tap did not close it: a failure, not a hang.
            restee = true;
            boite->reject();
        }
    });
    minuterie.start(20);
    { TCadreGeneral sansImage; }
    minuterie.stop();
    QVERIFY(tapee);
    QVERIFY(!restee);
    m_dossier->ajouteImage(QStringLiteral("CANARD"));

    TCadreGeneral w;
    QList<QByteArray> dits;
    w.dire = [&dits](const QByteArray &nom) { dits << nom; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    tapeDoigt(w.findChild<QWidget *>(QStringLiteral("ImageJeu")));
    QCOMPARE(dits, QList<QByteArray>{"canard"});
}

QTEST_MAIN(TestClavierEcran)
#include "tst_clavierecran.moc"
