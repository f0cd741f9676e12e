#include "controls/Glimaud.h"

#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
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

QTEST_MAIN(TestGlimaud)
#include "tst_glimaud.moc"
