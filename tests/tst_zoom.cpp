#include "app/General.h"
#include "app/Options.h"
#include "app/StyleVistalou.h"
#include "controls/Fenetres.h"
#include "controls/Glimaud.h"
#include "dialogs/Aide.h"
#include "dialogs/Apropos.h"
#include "settings/Outils.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QSize kClient(TCadreGeneral::kLargeurClient, TCadreGeneral::kHauteurClient);

// The image scaled by a whole factor, each pixel a block.
QImage agrandie(const QImage &image, int zoom)
{
    return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage vue(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tape(QWidget &w, int touche, const QString &texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QCoreApplication::sendEvent(&w, &appui);
}

// The start word, canard, as a new word of exercise 5, every letter hidden.
void enExerciceCinq(TCadreGeneral &w)
{
    metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
}

// Every control placed in the window: its name and its place.
QMap<QString, QRect> places(QWidget &fenetre)
{
    QMap<QString, QRect> resultat;
    for (QWidget *w : fenetre.findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            resultat.insert(w->objectName(), w->geometry());
    }
    return resultat;
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void options_data();
    void options();
    void automaticZoom_data();
    void automaticZoom();
    void zoomAskedIsBroughtDownToTheScreen_data();
    void zoomAskedIsBroughtDownToTheScreen();
    void windowIsNoLargerThanItsScreen();
    void zoomedWindowIsTheSmallOneWithBlocks();
    void fullScreenCentresTheGameOnBlue_data();
    void fullScreenCentresTheGameOnBlue();
    void startErrorBoxIsZoomed();
    void dialogsOpenAtTheOwnersZoomWhenTheyFit_data();
    void dialogsOpenAtTheOwnersZoomWhenTheyFit();
    void helpPicturesKeepTheirPlaceInTheText_data();
    void helpPicturesKeepTheirPlaceInTheText();

private:
    std::unique_ptr<DossierJeu> m_dossier;
    QTemporaryDir m_config;
};

void TestZoom::initTestCase()
{
    // The window's size follows the game's own settings (the letters on the screen): the
    // tests' settings, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    QApplication::setStyle(new StyleVistalou);
}

void TestZoom::init()
{
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
}

void TestZoom::cleanup()
{
    m_dossier.reset();
}

void TestZoom::options_data()
{
    using Suite = OptionsLancement::Suite;
    constexpr int kAuto = OptionsLancement::kZoomAuto;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("suite");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("pleinEcran");
    QTest::addColumn<QString>("message");
    const auto ligne = [](const char *nom, QStringList a, Suite s, int z, bool p,
                          const char *m = "") {
        QTest::newRow(nom) << a << int(s) << z << p << QString::fromUtf8(m);
    };
    ligne("none", {}, Suite::Jouer, 1, false);
    ligne("zoom 1", {"--zoom", "1"}, Suite::Jouer, 1, false);
    ligne("zoom 4", {"--zoom", "4"}, Suite::Jouer, 4, false);
    ligne("zoom=3", {"--zoom=3"}, Suite::Jouer, 3, false);
    ligne("zoom auto", {"--zoom", "auto"}, Suite::Jouer, kAuto, false);
    ligne("zoom=auto", {"--zoom=auto"}, Suite::Jouer, kAuto, false);
    ligne("last zoom wins", {"--zoom", "2", "--zoom", "3"}, Suite::Jouer, 3, false);
    ligne("full screen alone comes back to auto", {"--plein-ecran"}, Suite::Jouer, kAuto, true);
    ligne("full screen and zoom", {"--plein-ecran", "--zoom", "2"}, Suite::Jouer, 2, true);
    ligne("help", {"--help"}, Suite::Aide, 1, false);
    ligne("-h after others", {"--zoom", "2", "-h"}, Suite::Aide, 2, false);
    ligne("zoom 0", {"--zoom", "0"}, Suite::Erreur, 1, false,
          "zoom « 0 » impossible : un nombre entier à partir de 1, ou auto.");
    // No bound of its own: the screen brings it down (zoomQuiTient).
    ligne("zoom 5", {"--zoom", "5"}, Suite::Jouer, 5, false);
    ligne("zoom 12", {"--zoom=12"}, Suite::Jouer, 12, false);
    ligne("zoom 007", {"--zoom", "007"}, Suite::Jouer, 7, false);
    ligne("zoom too large for a number", {"--zoom", "99999999999"}, Suite::Erreur, 1, false,
          "zoom « 99999999999 » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom -1", {"--zoom", "-1"}, Suite::Erreur, 1, false,
          "zoom « -1 » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom +2", {"--zoom=+2"}, Suite::Erreur, 1, false,
          "zoom « +2 » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom 2.5", {"--zoom", "2.5"}, Suite::Erreur, 1, false,
          "zoom « 2.5 » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom AUTO", {"--zoom", "AUTO"}, Suite::Erreur, 1, false,
          "zoom « AUTO » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom empty", {"--zoom="}, Suite::Erreur, 1, false,
          "--zoom attend une valeur : un nombre entier à partir de 1, ou auto.");
    ligne("zoom Arabic-Indic digit", {"--zoom", "\u0662"}, Suite::Erreur, 1, false,
          "zoom « \u0662 » impossible : un nombre entier à partir de 1, ou auto.");
    ligne("zoom without value", {"--zoom"}, Suite::Erreur, 1, false,
          "--zoom attend une valeur : un nombre entier à partir de 1, ou auto.");
    ligne("unknown option", {"--grand"}, Suite::Erreur, 1, false,
          "option inconnue : « --grand ».");
    ligne("a word", {"canard"}, Suite::Erreur, 1, false, "option inconnue : « canard ».");
    ligne("single dash zoom", {"-zoom", "2"}, Suite::Erreur, 1, false,
          "option inconnue : « -zoom ».");
    // A first name as long as the journal keeps, not one more.
    ligne("first name of 30", {"--enfant-ajoute", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,12"},
          Suite::Enfants, 1, false);
    ligne("first name of 31", {"--enfant-ajoute", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,12"},
          Suite::Erreur, 1, false,
          "--enfant-ajoute « aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,12 » : un prénom, une virgule et un "
          "numéro d'image de 0 à 607.");
}

void TestZoom::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, suite);
    QFETCH(int, zoom);
    QFETCH(bool, pleinEcran);
    QFETCH(QString, message);
    const OptionsLancement o = analyseOptions(arguments);
    QCOMPARE(int(o.suite), suite);
    QCOMPARE(o.message, message);
    if (o.suite == OptionsLancement::Suite::Erreur)
        return;
    QCOMPARE(o.zoom, zoom);
    QCOMPARE(o.pleinEcran, pleinEcran);
}

void TestZoom::automaticZoom_data()
{
    QTest::addColumn<QSize>("disponible");
    QTest::addColumn<int>("zoom");
    QTest::newRow("640x480") << QSize(640, 480) << 1;
    QTest::newRow("800x600") << QSize(800, 600) << 1;
    QTest::newRow("1024x768") << QSize(1024, 768) << 2;
    // A laptop with a panel: 768 less 27.
    QTest::newRow("1366x741") << QSize(1366, 741) << 2;
    QTest::newRow("1440x900") << QSize(1440, 900) << 2;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 3;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 3;
    QTest::newRow("1920x1053 with a panel") << QSize(1920, 1053) << 3;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 4;
    // Very large screens go past 4, as full screen does.
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 6;
    QTest::newRow("5120x2880") << QSize(5120, 2880) << 8;
    // A portrait screen: the width decides.
    QTest::newRow("1080x1920") << QSize(1080, 1920) << 2;
    QTest::newRow("tiny") << QSize(200, 150) << 1;
    QTest::newRow("empty") << QSize(0, 0) << 1;
}

void TestZoom::automaticZoom()
{
    QFETCH(QSize, disponible);
    QFETCH(int, zoom);
    QCOMPARE(zoomAutomatique(disponible), zoom);
}

void TestZoom::zoomAskedIsBroughtDownToTheScreen_data()
{
    QTest::addColumn<int>("demande");
    QTest::addColumn<QSize>("disponible");
    QTest::addColumn<int>("zoom");
    // 4 x 291 and a title bar are taller than 1080: the title bar went off the screen.
    QTest::newRow("4 on 1920x1080") << 4 << QSize(1920, 1080) << 3;
    QTest::newRow("3 on 1920x1080 fits") << 3 << QSize(1920, 1080) << 3;
    QTest::newRow("3 on 1920x1053 with a panel") << 3 << QSize(1920, 1053) << 3;
    QTest::newRow("3 on 1024x768") << 3 << QSize(1024, 768) << 2;
    QTest::newRow("2 on 1024x768 fits") << 2 << QSize(1024, 768) << 2;
    // 2 x 291 + 40 is 622: not in 600.
    QTest::newRow("2 on 800x600") << 2 << QSize(800, 600) << 1;
    QTest::newRow("1 on 640x480") << 1 << QSize(640, 480) << 1;
    QTest::newRow("1 where nothing fits stays 1") << 1 << QSize(200, 150) << 1;
    QTest::newRow("6 on 3840x2160 fits") << 6 << QSize(3840, 2160) << 6;
    QTest::newRow("12 on 3840x2160") << 12 << QSize(3840, 2160) << 7;
    // A portrait screen: the width decides.
    QTest::newRow("4 on 1080x1920") << 4 << QSize(1080, 1920) << 3;
}

// A zoom asked for opens as asked when the window with its frame fits the screen's free area,
// at the largest that fits otherwise; never larger than asked.
void TestZoom::zoomAskedIsBroughtDownToTheScreen()
{
    QFETCH(int, demande);
    QFETCH(QSize, disponible);
    QFETCH(int, zoom);
    QCOMPARE(zoomQuiTient(demande, disponible), zoom);
    if (zoom < demande)
        QVERIFY(messageZoomRamene(demande, zoom).contains(
            QStringLiteral("le zoom %1 ne tient pas sur cet écran").arg(demande)));
}

// The window never grows past its screen, whatever zoom it is given.
void TestZoom::windowIsNoLargerThanItsScreen()
{
    TCadreGeneral w;
    w.setZoom(1000);
    const QSize ecran = w.screen()->geometry().size();
    QCOMPARE(w.zoomFenetre(), Zoom::quiTient(ecran, kClient));
    QVERIFY(w.width() <= ecran.width() && w.height() <= ecran.height());
    QVERIFY(w.zoomFenetre() >= 2);
}

// At zoom 2 the window is twice as large, every control at twice its place, and what it shows
// is the small window's image with each pixel a 2 x 2 block; back at 1 it is the small window
// again, at its place.
void TestZoom::zoomedWindowIsTheSmallOneWithBlocks()
{
    TCadreGeneral petite;
    petite.show();
    QVERIFY(QTest::qWaitForWindowExposed(&petite));
    const QImage image1 = vue(petite);
    const QMap<QString, QRect> places1 = places(petite);

    TCadreGeneral w;
    w.setZoom(2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), kClient * 2);
    QCOMPARE(w.minimumSize(), kClient * 2);
    QCOMPARE(w.maximumSize(), kClient * 2);
    const QRect disponible = w.screen()->availableGeometry();
    QCOMPARE(w.geometry().center(), QRect(QPoint(), kClient * 2).translated(
                                        disponible.center() - QRect(QPoint(), kClient * 2).center())
                                        .center());
    const QMap<QString, QRect> places2 = places(w);
    QCOMPARE(places2.keys(), places1.keys());
    for (auto i = places1.cbegin(); i != places1.cend(); ++i)
        QCOMPARE(places2.value(i.key()), Zoom::agrandi(i.value(), 2));
    QCOMPARE(vue(w), agrandie(image1, 2));

    // Playing changes both alike.
    for (TCadreGeneral *f : {&petite, &w}) {
        enExerciceCinq(*f);
        tape(*f, Qt::Key_C, QStringLiteral("c"));
    }
    QVERIFY(w.etat().Trouvees == petite.etat().Trouvees);
    QVERIFY(w.etat().Trouvees[1]);
    QCOMPARE(vue(w), agrandie(vue(petite), 2));

    // Mouse positions reach the buttons' signals in the game's coordinates.
    TGlimaud *ok = w.findChild<TGlimaud *>(QStringLiteral("GlimaudOK"));
    QPoint recu;
    connect(ok, &TGlimaud::OnMouseDown, this,
            [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { recu = {x, y}; });
    QTest::mousePress(ok, Qt::RightButton, {}, QPoint(71, 9));
    QTest::mouseRelease(ok, Qt::RightButton, {}, QPoint(71, 9));
    QCOMPARE(recu, QPoint(35, 4));

    w.setZoom(1);
    QCOMPARE(w.size(), kClient);
    QCOMPARE(w.pos(), QPoint(301, 130));
    QCOMPARE(places(w), places1);
}

void TestZoom::fullScreenCentresTheGameOnBlue_data()
{
    QTest::addColumn<bool>("bureau");
    QTest::newRow("by the desktop") << true;
    // A kiosk with no window manager: the window covers the screen itself.
    QTest::newRow("with no window manager") << false;
}

// Full screen: the game at the largest zoom that fits, centred on the blue field, which takes
// no click; F11 leaves it for the window as it was, and the keys play in both. Where the
// desktop does not do it, the window covers the screen with no frame, and gets its frame back.
void TestZoom::fullScreenCentresTheGameOnBlue()
{
    QFETCH(bool, bureau);
    TCadreGeneral petite;
    TCadreGeneral w;
    w.bureauPleinEcran = [bureau] { return bureau; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const Qt::WindowFlags cadre = w.windowFlags();
    const QRect fenetre = w.geometry();
    tape(w, Qt::Key_F11);
    QVERIFY(w.pleinEcran());
    const QSize ecran = w.screen()->geometry().size();
    QTRY_COMPARE(w.size(), ecran);
    QCOMPARE(w.isFullScreen(), bureau);
    QCOMPARE(w.windowFlags().testFlag(Qt::FramelessWindowHint), !bureau);
    if (!bureau) {
        QCOMPARE(w.geometry(), w.screen()->geometry());
        QVERIFY(w.isVisible());
    }
    const int zoom = std::min(ecran.width() / kClient.width(), ecran.height() / kClient.height());
    QVERIFY(zoom >= 2);
    const QPoint origine((ecran.width() - kClient.width() * zoom) / 2,
                         (ecran.height() - kClient.height() * zoom) / 2);
    auto *image = w.findChild<QWidget *>(QStringLiteral("ImageJeu"));
    QCOMPARE(image->geometry(), QRect(origine, QSize(331, 255) * zoom));

    const QImage plein = vue(w);
    QCOMPARE(plein.copy(QRect(origine, kClient * zoom)), agrandie(vue(petite), zoom));
    for (const QPoint p : {QPoint(0, 0), QPoint(ecran.width() - 1, ecran.height() - 1)})
        QCOMPARE(plein.pixelColor(p), QColor(0, 0, 255));

    // A click on the field does nothing; keys play.
    enExerciceCinq(w);
    enExerciceCinq(petite);
    const auto trouvees = w.etat().Trouvees;
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(w.etat().Trouvees == trouvees);
    QCOMPARE(w.childAt(2, 2), nullptr);
    tape(w, Qt::Key_C, QStringLiteral("c"));
    tape(petite, Qt::Key_C, QStringLiteral("c"));
    QVERIFY(w.etat().Trouvees == petite.etat().Trouvees);
    QVERIFY(w.etat().Trouvees != trouvees);

    tape(w, Qt::Key_F11);
    QVERIFY(!w.pleinEcran());
    QTRY_COMPARE(w.size(), kClient);
    QCOMPARE(w.maximumSize(), kClient);
    QCOMPARE(w.windowFlags(), cadre);
    QVERIFY(w.isVisible() && !w.isFullScreen());
    QTRY_COMPARE(w.geometry(), fenetre);
    QCOMPARE(image->geometry(), QRect(0, 0, 331, 255));
    QCOMPARE(vue(w), vue(petite));
}

// An error at start comes before the window shows, and already at its zoom: larger text and
// icon.
void TestZoom::startErrorBoxIsZoomed()
{
    QFile::remove(QStringLiteral("images/CANARD.bmp"));
    QList<QSize> icones;
    QList<int> polices;
    QTimer minuterie;
    connect(&minuterie, &QTimer::timeout, this, [&] {
        if (auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QCOMPARE(boite->icon(), QMessageBox::Critical);
            icones << boite->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))
                          ->pixmap()
                          .size();
            polices << QFontInfo(boite->font()).pixelSize();
            boite->accept();
        }
    });
    minuterie.start(10);
    { TCadreGeneral petite; }
    TCadreGeneral w(nullptr, [] {}, {}, 2);
    QCOMPARE(icones.size(), 2);
    QCOMPARE(icones[1], icones[0] * 2);
    QVERIFY(polices[1] >= polices[0] * 2 - 1);
    QCOMPARE(w.size(), kClient * 2);
}

void TestZoom::dialogsOpenAtTheOwnersZoomWhenTheyFit_data()
{
    QTest::addColumn<int>("quel");
    QTest::newRow("rules") << 0;
    QTest::newRow("help") << 1;
    QTest::newRow("parameters") << 2;
}

// A dialog takes the zoom of its window, or the largest below it that fits the screen; its
// controls stand at their places at that zoom, and its text grows with it.
void TestZoom::dialogsOpenAtTheOwnersZoomWhenTheyFit()
{
    QFETCH(int, quel);
    EtatJeu etat;
    etat.Init();
    const std::function<std::unique_ptr<DialogueJeu>(QWidget *)> cree[] = {
        [](QWidget *p) { return std::make_unique<TOKBottomDlgLogo>(p); },
        [](QWidget *p) { return std::make_unique<TOKBottomDlgAide>(p); },
        [&etat](QWidget *p) { return std::make_unique<TOKBottomDlgParam>(ReglagesEnfant::de(etat, true, false, 0), p); },
    };
    TCadreGeneral petite;
    const auto d1 = cree[quel](&petite);
    TCadreGeneral w;
    w.setZoom(4);
    const auto dz = cree[quel](&w);

    const QSize place = w.screen()->availableGeometry().size() - Zoom::kCadre;
    const int zoom = Zoom::quiTient(place, d1->size(), w.zoomFenetre());
    QCOMPARE(Zoom::de(dz.get()), zoom);
    QCOMPARE(dz->size(), d1->size() * zoom);
    QVERIFY(dz->width() <= place.width() && dz->height() <= place.height());
    const QMap<QString, QRect> places1 = places(*d1);
    const QMap<QString, QRect> placesZ = places(*dz);
    QCOMPARE(placesZ.keys(), places1.keys());
    for (auto i = places1.cbegin(); i != places1.cend(); ++i)
        QCOMPARE(placesZ.value(i.key()), Zoom::agrandi(i.value(), zoom));

    // The text's font, fitted to its box at each zoom, grows with it.
    const char *const textes[] = {"Memo1", "MemoAide", "OKBottomDlgParam"};
    const auto police = [&](DialogueJeu &d) {
        QWidget *t = d.objectName() == QLatin1String(textes[quel])
                         ? &d
                         : d.findChild<QWidget *>(QLatin1String(textes[quel]));
        return QFontInfo(t->font()).pixelSize();
    };
    QVERIFY2(police(*dz) >= (police(*d1) - 1) * zoom,
             qPrintable(QStringLiteral("%1 px at zoom %2, %3 px at 1")
                            .arg(police(*dz)).arg(zoom).arg(police(*d1))));
    if (quel == 2) {
        auto *p = static_cast<TOKBottomDlgParam *>(dz.get());
        QVERIFY(p->captionsTiennent());
        QCOMPARE(p->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, p->BoxParole),
                 p->style()->pixelMetric(QStyle::PM_IndicatorWidth) * zoom);
    }
}

void TestZoom::helpPicturesKeepTheirPlaceInTheText_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom = 1; zoom <= 4; ++zoom)
        QTest::addRow("zoom %d", zoom) << zoom;
}

namespace {

// Each picture of the help stands between the same two words of its line as at zoom 1.
void chaqueImageEntreSesMots(TOKBottomDlgAide &d)
{
    TMemoIllustre *memo = d.MemoAide;
    struct Trou {
        TGlimaud *image;
        int ligne;
        const char *avant;
        const char *apres;
    };
    const Trou trous[] = {{d.GlimaudLogo, 6, "logo", "pour"},
                          {d.GlimaudOutils, 9, "outils", "les"},
                          {d.GlimaudAnnul, 23, "sur", "ou"},
                          {d.GlimaudOK, 25, "sur", "ou"},
                          {d.GlimaudQuitter2, 27, "sur", "Si"}};
    for (const Trou &t : trous) {
        const QRect p = t.image->geometry();
        QString avant, apres;
        for (const TMemoIllustre::Morceau &m : memo->morceaux()) {
            if (m.ligne != t.ligne - 1)
                continue;
            const QRectF r = memo->rectangle(m);
            const QString texte = memo->lignes()[m.ligne].mid(m.debut, m.longueur).trimmed();
            if (r.right() <= p.left())
                avant = texte;
            else if (r.left() >= p.right() + 1 && apres.isEmpty())
                apres = texte;
        }
        const QByteArray quoi = t.image->objectName().toLatin1();
        QVERIFY2(avant.endsWith(QLatin1String(t.avant)), quoi + " after: " + avant.toUtf8());
        QVERIFY2(apres.startsWith(QLatin1String(t.apres)), quoi + " before: " + apres.toUtf8());
    }
}

} // namespace

// At every zoom each picture of the help stands between the same two words as at zoom 1,
// covers no character, and the text keeps the font of zoom 1 at the zoom: the lines stand
// where the pictures were placed for them. At zoom 4 a picture's last row once reached into
// the line below it, which pushed the words out of their gaps and narrowed the whole text.
void TestZoom::helpPicturesKeepTheirPlaceInTheText()
{
    QFETCH(int, zoom);
    TCadreGeneral petite;
    TOKBottomDlgAide d1(&petite);
    TCadreGeneral w;
    w.setZoom(zoom);
    TOKBottomDlgAide d(&w);
    if (Zoom::de(&d) != zoom)
        QSKIP("the help dialog does not fit this screen at that zoom");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    TMemoIllustre *memo = d.MemoAide;
    chaqueImageEntreSesMots(d);
    if (QTest::currentTestFailed())
        return;

    // No character under a picture, in the pixels drawn.
    const QImage texte = memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (TGlimaud *b : d.findChildren<TGlimaud *>()) {
        const QRect r = b->geometry() & memo->contentsRect();
        bool encre = false;
        for (int y = r.top(); y <= r.bottom() && !encre; ++y)
            for (int x = r.left(); x <= r.right() && !encre; ++x)
                encre = texte.pixelColor(x, y) != Couleurs::kAqua;
        QVERIFY2(!encre, qPrintable(b->objectName()));
    }

    // The font of zoom 1 at the zoom, neither narrower nor smaller (hinting may leave it a
    // little wider).
    const QFont police1 = d1.MemoAide->policeTexte();
    const QFont police = memo->policeTexte();
    QVERIFY2(police.stretch() >= police1.stretch(),
             qPrintable(QStringLiteral("stretch %1 at zoom %2, %3 at 1")
                            .arg(police.stretch()).arg(zoom).arg(police1.stretch())));
    QVERIFY2(QFontInfo(police).pixelSize() >= (QFontInfo(police1).pixelSize() - 1) * zoom,
             qPrintable(QStringLiteral("%1 px at zoom %2, %3 px at 1")
                            .arg(QFontInfo(police).pixelSize())
                            .arg(zoom)
                            .arg(QFontInfo(police1).pixelSize())));
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
