#include "controls/Glimaud.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>

namespace {

const QColor kFond(0, 0, 255);
const QColor kHaut(200, 0, 0);
const QColor kBas(0, 150, 0);

QImage uni(QSize taille, QColor couleur)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(couleur);
    return image;
}

// A button that counts its repaints, so a test can see which steps asked for one.
class BoutonCompte : public TGlimaud {
public:
    using TGlimaud::TGlimaud;
    int peintures = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++peintures;
        TGlimaud::paintEvent(e);
    }
};

struct Banc {
    QWidget parent;
    BoutonCompte *bouton = nullptr;

    explicit Banc(QSize taille = {36, 36})
    {
        QPalette p = parent.palette();
        p.setColor(QPalette::Window, kFond);
        parent.setPalette(p);
        parent.setAutoFillBackground(true);
        parent.resize(120, 120);
        bouton = new BoutonCompte(&parent);
        bouton->setGeometry(QRect(QPoint(10, 10), taille));
        bouton->setBitmapUp(uni({36, 36}, kHaut));
        bouton->setBitmapDown(uni({36, 36}, kBas));
        parent.show();
        if (!QTest::qWaitForWindowExposed(&parent))
            qFatal("window not exposed");
        QCoreApplication::processEvents();
    }

    QColor couleurVue() const { return bouton->grab().toImage().pixelColor(5, 5); }
    char look() const { return couleurVue() == kBas ? 'D' : couleurVue() == kHaut ? 'U' : '?'; }
};

Qt::MouseButton bouton(QChar c)
{
    switch (c.unicode()) {
    case 'L': return Qt::LeftButton;
    case 'R': return Qt::RightButton;
    default: return Qt::MiddleButton;
    }
}

// One touch screen for the whole run: the toolkit keeps every device it is told of.
QPointingDevice *ecranTactile()
{
    static QPointingDevice *const ecran = QTest::createTouchDevice();
    return ecran;
}

} // namespace

class TestGlimaud : public QObject {
    Q_OBJECT

private slots:
    void mouseSequences_data();
    void mouseSequences();
    void clickRunsWhileTheButtonIsDown();
    void paintShowsThePictureUnscaledAndCut_data();
    void paintShowsThePictureUnscaledAndCut();
    void picturesAreCopies();
    void neverTakesTheFocus();
    void hintShowsOnlyWhenTurnedOn();
    void touchSequences_data();
    void touchSequences();
    void cancelledTouchDoesNotClick();
    void lettersTakeTwoQuickPressesAsTwoClicks();
};

// Each step is "m x,y" (move), "pB x,y" (press), "rB x,y" (release) or "dB x,y" (second press
// of a double click) with B one of L, R, M; after each step the look (U up, D down) and whether
// the step repainted the button (1) or not (0) are checked; at the end the click counts.
void TestGlimaud::mouseSequences_data()
{
    QTest::addColumn<QString>("etapes");
    QTest::addColumn<QString>("looks");
    QTest::addColumn<QString>("repaints");
    QTest::addColumn<int>("clics");
    QTest::addColumn<int>("doubles");

    QTest::newRow("press and release inside")
        << "m 5,5; pL 5,5; rL 5,5" << "UDU" << "111" << 1 << 0;
    QTest::newRow("moves inside repaint nothing")
        << "m 5,5; m 6,6; pL 6,6; m 7,7; rL 7,7" << "UUDDU" << "10101" << 1 << 0;
    QTest::newRow("slide out and release outside")
        << "m 5,5; pL 5,5; m 50,5; rL 50,5" << "UDUU" << "1111" << 0 << 0;
    QTest::newRow("slide out and back")
        << "m 5,5; pL 5,5; m 50,5; m 5,5; rL 5,5" << "UDUDU" << "11111" << 1 << 0;
    QTest::newRow("right edge is outside")
        << "m 5,5; pL 5,5; m 36,5; rL 36,5" << "UDUU" << "1111" << 0 << 0;
    QTest::newRow("bottom edge is outside")
        << "m 5,5; pL 5,5; m 5,36; rL 5,36" << "UDUU" << "1111" << 0 << 0;
    QTest::newRow("last pixel is inside")
        << "m 35,35; pL 35,35; rL 35,35" << "UDU" << "111" << 1 << 0;
    QTest::newRow("release outside after a move back in")
        << "m 5,5; pL 5,5; m 40,40; rL 40,40; m 5,5" << "UDUUU" << "11111" << 0 << 0;
    QTest::newRow("double click")
        << "m 5,5; pL 5,5; rL 5,5; dL 5,5; rL 5,5" << "UDUDU" << "11111" << 1 << 1;
    QTest::newRow("right button never clicks")
        << "m 5,5; pR 5,5; rR 5,5" << "UDU" << "111" << 0 << 0;
    QTest::newRow("middle button never clicks")
        << "m 5,5; pM 5,5; rM 5,5" << "UDU" << "111" << 0 << 0;
    QTest::newRow("right double click is a press")
        << "m 5,5; pR 5,5; rR 5,5; dR 5,5; rR 5,5" << "UDUDU" << "11111" << 0 << 0;
    QTest::newRow("press with the pointer not yet reported inside")
        << "pL 5,5; m 6,6; rL 6,6" << "UDU" << "111" << 1 << 0;
}

void TestGlimaud::mouseSequences()
{
    QFETCH(QString, etapes);
    QFETCH(QString, looks);
    QFETCH(QString, repaints);
    QFETCH(int, clics);
    QFETCH(int, doubles);

    Banc banc;
    TGlimaud *b = banc.bouton;
    QSignalSpy clic(b, &TGlimaud::OnClick);
    QSignalSpy dbl(b, &TGlimaud::OnDblClick);

    const QStringList liste = etapes.split(QStringLiteral("; "));
    QCOMPARE(liste.size(), looks.size());
    QCOMPARE(liste.size(), repaints.size());
    for (int i = 0; i < liste.size(); ++i) {
        const QString &etape = liste[i];
        const QStringList xy = etape.section(' ', 1).split(',');
        const QPoint pos(xy[0].toInt(), xy[1].toInt());
        banc.bouton->peintures = 0;
        switch (etape[0].unicode()) {
        case 'm': {
            // A move reported to the button, with the buttons held at that moment.
            QMouseEvent e(QEvent::MouseMove, pos, b->mapToGlobal(pos), Qt::NoButton,
                          b->Pressed() ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(b, &e);
            break;
        }
        case 'p':
        case 'r':
        case 'd': {
            const Qt::MouseButton mb = bouton(etape[1]);
            const QEvent::Type t = etape[0] == 'p'   ? QEvent::MouseButtonPress
                                   : etape[0] == 'r' ? QEvent::MouseButtonRelease
                                                     : QEvent::MouseButtonDblClick;
            QMouseEvent e(t, pos, b->mapToGlobal(pos), mb,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(mb),
                          Qt::NoModifier);
            QCoreApplication::sendEvent(b, &e);
            break;
        }
        default:
            QFAIL(qPrintable(etape));
        }
        QCoreApplication::processEvents();
        QVERIFY2(banc.bouton->peintures == (repaints[i] == '1' ? 1 : 0),
                 qPrintable(QStringLiteral("repaints after \"%1\": %2")
                                .arg(etape).arg(banc.bouton->peintures)));
        QVERIFY2(banc.look() == looks[i].toLatin1(),
                 qPrintable(QStringLiteral("look after \"%1\"").arg(etape)));
    }
    QCOMPARE(clic.count(), clics);
    QCOMPARE(dbl.count(), doubles);
    QVERIFY(!b->Pressed());
}

// A click handler that opens a modal dialog shows it while the button is still drawn down;
// the button comes up once the handler has returned.
void TestGlimaud::clickRunsWhileTheButtonIsDown()
{
    Banc banc;
    TGlimaud *b = banc.bouton;
    char lookPendantClic = '?';
    bool enfoncePendantClic = false;
    connect(b, &TGlimaud::OnClick, b, [&] {
        enfoncePendantClic = b->Pressed();
        lookPendantClic = banc.look();
    });
    for (QEvent::Type t : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton mb = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), mb,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(b, &e);
    }
    QVERIFY(enfoncePendantClic);
    QCOMPARE(lookPendantClic, 'D');
    QCOMPARE(banc.look(), 'U');
}

// The picture is drawn at its own size from the top-left corner: cut at the right and bottom
// edges of a smaller button, the parent's colour beside it in a bigger one.
void TestGlimaud::paintShowsThePictureUnscaledAndCut_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::newRow("bigger button") << QSize(50, 44);
    QTest::newRow("smaller button") << QSize(20, 12);
    QTest::newRow("same size") << QSize(36, 36);
}

void TestGlimaud::paintShowsThePictureUnscaledAndCut()
{
    QFETCH(QSize, taille);
    Banc banc(taille);
    QImage motif(36, 36, QImage::Format_RGB32);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x)
            motif.setPixelColor(x, y, QColor(x * 7, y * 7, 99));
    banc.bouton->setBitmapUp(motif);
    QCoreApplication::processEvents();

    const QImage vue = banc.bouton->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(vue.size(), taille);
    for (int y = 0; y < taille.height(); ++y) {
        for (int x = 0; x < taille.width(); ++x) {
            const QColor attendu = (x < 36 && y < 36) ? motif.pixelColor(x, y) : kFond;
            if (vue.pixelColor(x, y) != attendu)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// Later changes to the picture passed in do not reach the button; a new picture shows at the
// next repaint.
void TestGlimaud::picturesAreCopies()
{
    Banc banc;
    QImage donnee = uni({36, 36}, QColor(1, 2, 3));
    banc.bouton->setBitmapUp(donnee);
    QCoreApplication::processEvents();
    QCOMPARE(banc.couleurVue(), QColor(1, 2, 3));
    donnee.fill(QColor(9, 9, 9));
    QCOMPARE(banc.bouton->BitmapUp().pixelColor(0, 0), QColor(1, 2, 3));
    QCOMPARE(banc.couleurVue(), QColor(1, 2, 3));

    // Writing a picture asks for a repaint.
    banc.bouton->peintures = 0;
    banc.bouton->setBitmapUp(donnee);
    QCoreApplication::processEvents();
    QCOMPARE(banc.bouton->peintures, 1);
    QCOMPARE(banc.couleurVue(), QColor(9, 9, 9));

    // An empty picture draws nothing: only the background shows.
    banc.bouton->setBitmapUp(QImage());
    QCOMPARE(banc.couleurVue(), kFond);
}

// Clicking never takes the focus away from the window, so typed keys still reach it.
void TestGlimaud::neverTakesTheFocus()
{
    Banc banc;
    QCOMPARE(banc.bouton->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(banc.bouton, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!banc.bouton->hasFocus());
}

void TestGlimaud::hintShowsOnlyWhenTurnedOn()
{
    Banc banc;
    TGlimaud *b = banc.bouton;
    b->setHint(QStringLiteral("Suite"));
    auto demande = [b] {
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(b, &e);
    };
    demande();
    QVERIFY(!QToolTip::isVisible());
    b->setShowHint(true);
    demande();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Suite"));
}

// A finger as the left button, through the toolkit's own delivery of touch: "t x,y" puts it
// down, "g x,y" slides it, "l x,y" lifts it, all in the button's coordinates, and "w" waits
// longer than a double click takes (the platform's interval is made 0 for that row); after
// each step the look is checked. No mouse event may reach the button: a finger brings no hint.
void TestGlimaud::touchSequences_data()
{
    QTest::addColumn<QString>("etapes");
    QTest::addColumn<QString>("looks");
    QTest::addColumn<int>("clics");
    QTest::addColumn<int>("doubles");
    QTest::addColumn<bool>("lent");

    QTest::newRow("tap") << "t 5,5; l 5,5" << "DU" << 1 << 0 << false;
    QTest::newRow("slide inside") << "t 5,5; g 30,30; l 30,30" << "DDU" << 1 << 0 << false;
    QTest::newRow("slide off and lift outside")
        << "t 5,5; g 50,5; l 50,5" << "DUU" << 0 << 0 << false;
    QTest::newRow("slide off and back") << "t 5,5; g 50,5; g 5,5; l 5,5" << "DUDU" << 1 << 0
                                        << false;
    QTest::newRow("lift on the right edge") << "t 5,5; l 36,5" << "DU" << 0 << 0 << false;
    QTest::newRow("quick double tap is a click and a double click")
        << "t 5,5; l 5,5; t 6,6; l 6,6" << "DUDU" << 1 << 1 << false;
    QTest::newRow("a third quick tap clicks again")
        << "t 5,5; l 5,5; t 6,6; l 6,6; t 5,5; l 5,5" << "DUDUDU" << 2 << 1 << false;
    QTest::newRow("far second tap is a click") << "t 2,2; l 2,2; t 34,34; l 34,34" << "DUDU"
                                               << 2 << 0 << false;
    QTest::newRow("slow second tap is a click")
        << "t 5,5; l 5,5; t 5,5; l 5,5" << "DUDU" << 2 << 0 << true;
    QTest::newRow("double tap slid off") << "t 5,5; l 5,5; t 5,5; g 60,5; l 60,5" << "DUDUU"
                                         << 1 << 1 << false;
}

void TestGlimaud::touchSequences()
{
    QFETCH(QString, etapes);
    QFETCH(QString, looks);
    QFETCH(int, clics);
    QFETCH(int, doubles);
    QFETCH(bool, lent);

    QStyleHints *regles = QGuiApplication::styleHints();
    const int intervalle = regles->mouseDoubleClickInterval();
    if (lent)
        regles->setMouseDoubleClickInterval(0);
    Banc banc;
    TGlimaud *b = banc.bouton;
    QSignalSpy clic(b, &TGlimaud::OnClick);
    QSignalSpy dbl(b, &TGlimaud::OnDblClick);
    struct Souris : QObject {
        int evenements = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (dynamic_cast<QMouseEvent *>(e) || e->type() == QEvent::Enter
                || e->type() == QEvent::ToolTip)
                ++evenements;
            return false;
        }
    } souris;
    b->installEventFilter(&souris);
    QPointingDevice *doigt = ecranTactile();

    const QStringList liste = etapes.split(QStringLiteral("; "));
    QCOMPARE(liste.size(), looks.size());
    for (int i = 0; i < liste.size(); ++i) {
        const QStringList xy = liste[i].section(' ', 1).split(',');
        // In the window's coordinates: a finger slid off the button is still its own.
        const QPoint pos = b->mapTo(&banc.parent, QPoint(xy[0].toInt(), xy[1].toInt()));
        switch (liste[i][0].unicode()) {
        case 't': QTest::touchEvent(&banc.parent, doigt).press(0, pos); break;
        case 'g': QTest::touchEvent(&banc.parent, doigt).move(0, pos); break;
        case 'l': QTest::touchEvent(&banc.parent, doigt).release(0, pos); break;
        default: QFAIL(qPrintable(liste[i]));
        }
        QCoreApplication::processEvents();
        QVERIFY2(banc.look() == looks[i].toLatin1(),
                 qPrintable(QStringLiteral("look after \"%1\"").arg(liste[i])));
    }
    regles->setMouseDoubleClickInterval(intervalle);
    QCOMPARE(clic.count(), clics);
    QCOMPARE(dbl.count(), doubles);
    QVERIFY(!b->Pressed());
    QVERIFY(!b->PointerInside());
    QCOMPARE(souris.evenements, 0);
}

// The system may take a finger away before it lifts (a gesture, a window that opens): the
// button comes up and does not click.
void TestGlimaud::cancelledTouchDoesNotClick()
{
    Banc banc;
    TGlimaud *b = banc.bouton;
    QSignalSpy clic(b, &TGlimaud::OnClick);
    QPointingDevice *doigt = ecranTactile();
    QTest::touchEvent(&banc.parent, doigt).press(0, b->mapTo(&banc.parent, QPoint(5, 5)));
    QCoreApplication::processEvents();
    QCOMPARE(banc.look(), 'D');
    QTouchEvent annule(QEvent::TouchCancel, doigt);
    QCoreApplication::sendEvent(b, &annule);
    QCoreApplication::processEvents();
    QCOMPARE(banc.look(), 'U');
    QTest::touchEvent(&banc.parent, doigt).release(0, b->mapTo(&banc.parent, QPoint(5, 5)));
    QCoreApplication::processEvents();
    QCOMPARE(clic.count(), 0);
    // The next tap is a tap of its own.
    QTest::touchEvent(&banc.parent, doigt).press(0, b->mapTo(&banc.parent, QPoint(5, 5)));
    QTest::touchEvent(&banc.parent, doigt).release(0, b->mapTo(&banc.parent, QPoint(5, 5)));
    QCoreApplication::processEvents();
    QCOMPARE(clic.count(), 1);
}

// Letter keys: a quick second press is a second letter, with a mouse as with a finger, and
// still no click when the press is slid off.
void TestGlimaud::lettersTakeTwoQuickPressesAsTwoClicks()
{
    Banc banc;
    TGlimaud *b = banc.bouton;
    b->setDeuxAppuisDeuxClics(true);
    QSignalSpy clic(b, &TGlimaud::OnClick);
    QSignalSpy dbl(b, &TGlimaud::OnDblClick);
    // As the platform reports a double click: press, release, double click, release.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(b, &e);
    }
    QCOMPARE(clic.count(), 2);
    QPointingDevice *doigt = ecranTactile();
    const QPoint p = b->mapTo(&banc.parent, QPoint(5, 5));
    // The two taps come before the event loop is back, as they may from a busy platform.
    for (int i = 0; i < 2; ++i) {
        QTest::touchEvent(&banc.parent, doigt).press(0, p);
        QTest::touchEvent(&banc.parent, doigt).release(0, p);
    }
    QCoreApplication::processEvents();
    QCOMPARE(clic.count(), 4);
    QTest::touchEvent(&banc.parent, doigt).press(0, p);
    QTest::touchEvent(&banc.parent, doigt).move(0, p + QPoint(60, 0));
    QTest::touchEvent(&banc.parent, doigt).release(0, p + QPoint(60, 0));
    QCoreApplication::processEvents();
    QCOMPARE(clic.count(), 4);
    QCOMPARE(dbl.count(), 0);
}

QTEST_MAIN(TestGlimaud)
#include "tst_glimaud.moc"
