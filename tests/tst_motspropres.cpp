/*
 * Checks the word editor, its framing widget, the dialog listing the family's own words and the
 * notebook button that opens it, against an in-memory source in place of the journal. A test
 * builds a SourceMots, drives a dialog through its child widgets, found by object name, or through
 * its public methods, then compares labels, pixels and what the source now holds. Modal dialogs
 * block the click that opens them, so the handler that will answer one is armed with quandOuvert
 * before the click. Pixel checks rest on the known colours of the fixture photo and of
 * quartiers().
 */
#include "carnet/CadrageImage.h"
#include "carnet/Carnet.h"
#include "carnet/EditeurMot.h"
#include "carnet/MotsPropres.h"
#include "game/ImportImage.h"
#include "FixturesImage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// The fixture photo: 240 x 160, sky, grass, a sun on the left, a child in a red dress right of
// the centre. Made by tests/data/photo-lea.sh (ImageMagick), with its JPEG copy.
QString photo(const char *nom = "photo-lea.png")
{
    // The macro is a string literal, so the compiler joins it with the slash, and only the file
    // name is converted at run time.
    return QStringLiteral(VISTALOU_TEST_DATA "/") + QString::fromLatin1(nom);
}

// These are compared with QImage::pixel() values; qRgb sets alpha to 255, as pixel() does for an
// RGB32 image, so the QCOMPARE checks can be exact. The last one, kAqua, is not in the photo: it
// is the background the previews paint around the word's picture.
const QRgb kCiel = qRgb(135, 206, 235);
const QRgb kHerbe = qRgb(40, 160, 40);
const QRgb kSoleil = qRgb(255, 220, 0);
const QRgb kRobe = qRgb(210, 30, 40);
const QRgb kVisage = qRgb(240, 190, 150);
const QRgb kAqua = qRgb(0, 255, 255);

// The tolerance is inclusive and applies to each channel by itself, so a colour off by 12 in red
// and 12 in blue still passes at 12. Alpha is ignored.
bool proche(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A 64 x 64 picture whose four quarters are known, as an own word keeps it.
QImage quartiers()
{
    // RGB32 matters, because QImage equality compares the format's pixels as a whole and the tests
    // expect this very image back from the editor.
    QImage im(64, 64, QImage::Format_RGB32);
    im.fill(kRobe);
    // The condition holds in the top right and bottom left quarters, which turn green; the other
    // two stay red. For example (10, 50) is green and (10, 10) red. The pattern is not symmetric
    // left to right, so a mirrored copy differs from it.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x < 32) != (y < 32))
                im.setPixel(x, y, kHerbe);
    return im;
}

// The notebook's own words held in memory, and what the voice was given. Nothing else of the
// notebook is looked at here.
class SourceMots : public SourceCarnet {
public:
    // The starting word bears number 608, which the tests use to change or remove it; its empty
    // last field means that it is said as written.
    QList<MotPropreCarnet> propres{{608, QStringLiteral("médor"), quartiers(), QString()}};
    // Set to false, it makes adding, changing and removing fail and leave propres untouched, as a
    // journal that can't be written would.
    bool ecrit = true;
    // Counts the calls to ajouteMotPropre, refused ones included, so a test can tell a request
    // that failed from one that was never made.
    int ajouts = 0;
    // Texts handed to the voice, in order; nothing is spoken.
    QStringList dits;

    QList<EnfantCarnet> enfants() override { return {}; }
    FicheCarnet fiche(int64_t, QDate, QDate) override { return {}; }
    QDate premierJour(int64_t) override { return {}; }
    QStringList enteteExport() override { return {}; }
    bool parcoursExport(int64_t, const std::function<bool(const QStringList &)> &) override
    {
        return true;
    }
    QList<MotCarnet> mots() override { return {}; }
    QImage image(int) override { return {}; }
    bool ajouteEnfant(const QString &, int) override { return false; }
    bool renommeEnfant(int64_t, const QString &) override { return false; }
    bool changeImage(int64_t, int) override { return false; }
    bool retireEnfant(int64_t) override { return false; }
    QString souci() override { return {}; }

    QList<MotPropreCarnet> motsPropres() override { return propres; }
    std::optional<int> ajouteMotPropre(const MotPropreCarnet &m) override
    {
        // Counted before the refusal below, since unRefusDeLaSourceEstDit expects one attempt even
        // when nothing is stored.
        ++ajouts;
        if (!ecrit)
            return std::nullopt;
        // The number that came with the word is replaced: the source gives the next one after the
        // last word, so the first word added to the starting list gets 609, and a word added to an
        // empty list gets 608. This stays free of duplicates only while propres is kept in rising
        // order of number.
        MotPropreCarnet garde = m;
        garde.numMot = propres.isEmpty() ? 608 : propres.last().numMot + 1;
        propres.append(garde);
        return garde.numMot;
    }
    bool modifieMotPropre(const MotPropreCarnet &m) override
    {
        // Success depends on ecrit alone, so a number that matches no word still returns true and
        // changes nothing.
        for (MotPropreCarnet &p : propres)
            if (p.numMot == m.numMot && ecrit)
                p = m;
        return ecrit;
    }
    bool retireMotPropre(int numMot) override
    {
        // As with a change, removing an unknown number counts as a success while ecrit is true.
        if (ecrit)
            propres.removeIf([numMot](const MotPropreCarnet &m) { return m.numMot == numMot; });
        return ecrit;
    }
    void dis(const QString &texte) override { dits << texte; }
};

// Searches the whole tree of children for the first widget of type T with that object name. A
// missing name ends the test program through qFatal, so callers use the result without checking
// it; renaming a widget in a dialog breaks its tests here.
template <class T>
T *enfant(QWidget *w, const char *nom)
{
    T *t = w->findChild<T *>(QString::fromLatin1(nom));
    if (!t)
        qFatal("no child %s", nom);
    return t;
}

// Runs f on the next modal window of type D as soon as it shows; the window is closed after,
// should f have left it open (a failed check), so that no test waits for ever.
template <class D, class F>
QPointer<QTimer> quandOuvert(F f)
{
    // The timer has no parent and deletes itself once it has met its window. If the window never
    // comes it goes on polling, and would seize a later window of type D, so a caller that expects
    // none must delete the timer through the pointer returned.
    auto *minuterie = new QTimer;
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, f] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        // Another modal window, or none yet, leaves the timer running, to look again 5 ms later.
        if (!d)
            return;
        // Stopped before f runs, because f may spin the event loop itself and a further timeout
        // would start it a second time on the same window. Deletion is deferred since the lambda
        // being executed belongs to this timer's connection.
        minuterie->stop();
        minuterie->deleteLater();
        // f may close the window, and its owner may then destroy it, so the pointer is guarded
        // before it is looked at again.
        QPointer<D> garde(d);
        f(d);
        // A failed QVERIFY inside f only returns from f. Without this reject the dialog would stay
        // open and the click that opened it would never return.
        if (garde && garde->isVisible())
            garde->reject();
    });
    minuterie->start();
    return minuterie;
}

// setText replaces the whole text and reports one change, where QTest::keyClicks would report one
// for each letter.
void tape(EditeurMot &e, const QString &mot)
{
    enfant<QLineEdit>(&e, "ChampMot")->setText(mot);
}

// The conversion gives the pixmap the format of the editor's picture, since two images of
// different formats don't compare equal by QCOMPARE.
QImage pixmapDe(QWidget *w, const char *nom)
{
    return enfant<QLabel>(w, nom)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs each private slot as a test; one whose name ends in _data is called first to fill
// the table, and its test then runs once for each row. The tests build their own source and
// dialogs, so none depends on what an earlier one left behind.
class TestMotsPropres : public QObject {
    Q_OBJECT
private slots:
    void leMotEstVerifieALaSaisie_data();
    void leMotEstVerifieALaSaisie();
    void rienNEstRefuseAvantLaSaisie();
    void cadreConnuDonneSesPixels_data();
    void cadreConnuDonneSesPixels();
    void gesteDuCadre_data();
    void gesteDuCadre();
    void uneImageRefuseeEstDiteEtLaPrecedenteReste();
    void uneGrandePhotoEstReduiteALaLecture();
    void uneLectureLongueSArrete_data();
    void uneLectureLongueSArrete();
    void ecouterDonneLaPrononciationOuLeMot_data();
    void ecouterDonneLaPrononciationOuLeMot();
    void modifierGardeLImageSaufSiUneAutreEstChoisie();
    void lesBoutonsAtteignentLaSource();
    void unRefusDeLaSourceEstDit_data();
    void unRefusDeLaSourceEstDit();
    void leCarnetOuvreLesMotsEtPrevientLeJeu();
};

// Each row gives the text typed, the exact message expected and the word handed on. Exactly one of
// the last two is filled, so a row says whether the word is accepted.
void TestMotsPropres::leMotEstVerifieALaSaisie_data()
{
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("refus");
    // The word handed to the source, as typed (the game folds it to its own letters where it
    // draws it); empty when OK stays disabled.
    QTest::addColumn<QString>("garde");

    // Stands for "no refusal" in the second column and for "nothing handed on" in the third.
    const QString ok;
    QTest::newRow("accents et capitale") << u"Léa"_qs << ok << u"Léa"_qs;
    // The e and its separate combining accent must come out as the single composed letter, so the
    // two ways of typing the word give equal strings.
    QTest::newRow("accent en deux caractères") << u"Le\u0301a"_qs << ok << u"Léa"_qs;
    QTest::newRow("trait d'union") << u"Jean-Paul"_qs << ok << u"Jean-Paul"_qs;
    QTest::newRow("apostrophe") << u"l'ours"_qs << ok << u"l'ours"_qs;
    QTest::newRow("espace") << u"mamie Jo"_qs << ok << u"mamie Jo"_qs;
    QTest::newRow("espaces autour") << u"  Hugo "_qs << ok << u"Hugo"_qs;
    // The two rows straddle the limit: 21 letters pass and 22 are refused.
    QTest::newRow("21 lettres") << QString(21, u'b') << ok << QString(21, u'b');
    QTest::newRow("22 lettres") << QString(22, u'b') << u"Le mot a plus de 21 lettres."_qs << ok;
    QTest::newRow("chiffre") << u"Léa2"_qs
                             << u"Le caractère « 2 » ne peut pas s'écrire avec les lettres du jeu."_qs
                             << ok;
    QTest::newRow("émoji") << u"chat\U0001F431"_qs
                           << u"Le caractère « \U0001F431 » ne peut pas s'écrire avec les lettres "
                              "du jeu."_qs
                           << ok;
    QTest::newRow("commence par un trait d'union")
        << u"-Léa"_qs << u"Le mot ne peut pas commencer par un trait d'union."_qs << ok;
    // The clash is found whatever the capitals, and the message quotes the word as the game has
    // it, in small letters.
    QTest::newRow("mot du catalogue") << u"Chat"_qs << u"« chat » est déjà un mot du jeu."_qs << ok;
    // The same holds for the family's own words, accented capitals included: this one meets the
    // starting word of SourceMots.
    QTest::newRow("autre mot à soi") << u"MÉDOR"_qs << u"« médor » est déjà un mot du jeu."_qs
                                     << ok;
    QTest::newRow("vide") << QString() << u"Le mot est vide."_qs << ok;
    QTest::newRow("espaces seules") << u"   "_qs << u"Le mot est vide."_qs << ok;
}

// The refusal shows under the field at once and OK stays disabled while it is there; what is
// accepted is handed on as typed, a first name with its capital.
void TestMotsPropres::leMotEstVerifieALaSaisie()
{
    QFETCH(QString, saisi);
    QFETCH(QString, refus);
    QFETCH(QString, garde);

    SourceMots source;
    EditeurMot editeur(source);
    // A picture is chosen first, so that the state of OK depends on the word alone.
    QVERIFY(editeur.choisisFichier(photo()));
    // A line edit reports a change only when its text differs from before. Without this first
    // letter the "vide" row would set an empty field to empty, no check would run and no message
    // would appear.
    tape(editeur, u"x"_qs);
    tape(editeur, saisi);
    QCOMPARE(enfant<QLabel>(&editeur, "RefusMot")->text(), refus);
    QCOMPARE(enfant<QPushButton>(&editeur, "BoutonOk")->isEnabled(), !garde.isEmpty());
    if (!garde.isEmpty())
        QCOMPARE(editeur.mot().mot, garde);
}

// A new dialog blames nothing yet; typed keys are checked one by one; a good word still needs
// its picture.
void TestMotsPropres::rienNEstRefuseAvantLaSaisie()
{
    SourceMots source;
    EditeurMot editeur(source);
    auto *champ = enfant<QLineEdit>(&editeur, "ChampMot");
    auto *refus = enfant<QLabel>(&editeur, "RefusMot");
    auto *ok = enfant<QPushButton>(&editeur, "BoutonOk");
    QCOMPARE(refus->text(), QString());
    QVERIFY(!ok->isEnabled());

    // Typed key by key: the clash shows when the fourth letter completes a catalogue word, and two
    // letters more make "chaton", which lifts it again.
    QTest::keyClicks(champ, "chat");
    QCOMPARE(refus->text(), u"« chat » est déjà un mot du jeu."_qs);
    QTest::keyClicks(champ, "on");
    QCOMPARE(refus->text(), QString());
    QVERIFY(!ok->isEnabled());
    QVERIFY(editeur.choisisFichier(photo()));
    QVERIFY(ok->isEnabled());
    QCOMPARE(editeur.mot().mot, u"chaton"_qs);
    // Zero marks a word the source has not numbered yet.
    QCOMPARE(editeur.mot().numMot, 0);
}

// The same photo in two formats: PNG is lossless, so its colours must match exactly, while JPEG
// shifts them a little and is allowed 12 per channel.
void TestMotsPropres::cadreConnuDonneSesPixels_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("png") << photo("photo-lea.png") << 0;
    QTest::newRow("jpeg") << photo("photo-lea.jpg") << 12;
}

// The frame starts as the largest centred square; the word's picture is that square at 64 x 64,
// and both previews show it on aqua, the larger one with each pixel a 2 x 2 block.
void TestMotsPropres::cadreConnuDonneSesPixels()
{
    QFETCH(QString, fichier);
    QFETCH(int, tolerance);

    SourceMots source;
    EditeurMot editeur(source);
    QVERIFY(editeur.choisisFichier(fichier));
    // The largest square in a 240 x 160 photo has a side of 160, and centring it leaves (240 -
    // 160) / 2 = 40 pixels on the left.
    QCOMPARE(editeur.cadrage()->cadre(), QRect(40, 0, 160, 160));

    struct Attendu { QPoint ou; QRgb couleur; };
    // The centred square at 0.4: the face, the dress, the grass, the sky.
    const Attendu centre[] = {{{44, 18}, kVisage}, {{44, 42}, kRobe}, {{6, 58}, kHerbe},
                              {{24, 30}, kCiel}, {{60, 10}, kCiel}};
    // With the frame at (0, 0, 80, 80) the scale is 64 / 80 = 0.8, so the point (28, 27) shows the
    // photo near (35, 34), in the sun. In the centred frame, at 0.4, the point (44, 18) comes from
    // x = 40 + 44 / 0.4 = 150 and y = 18 / 0.4 = 45, on the face.
    const Attendu hautGauche[] = {{{28, 27}, kSoleil}, {{58, 58}, kCiel}, {{4, 60}, kCiel}};
    // A failed check in here returns from the lambda only, yet the test is still marked as failed.
    const auto verifie = [&](const QImage &image, const auto &attendus) {
        QCOMPARE(image.size(), QSize(64, 64));
        for (const Attendu &a : attendus)
            QVERIFY2(proche(image.pixel(a.ou), a.couleur, tolerance),
                     qPrintable(u"(%1, %2): %3"_qs.arg(a.ou.x()).arg(a.ou.y())
                                    .arg(image.pixel(a.ou), 8, 16)));
    };
    verifie(editeur.apercu(), centre);
    tape(editeur, u"Léa"_qs);
    verifie(editeur.mot().image, centre);

    const QImage petit = pixmapDe(&editeur, "Apercu1");
    const QImage grand = pixmapDe(&editeur, "Apercu2");
    const QImage image = editeur.apercu();
    // The small preview has a border of 8 pixels around the picture at its own size.
    QCOMPARE(petit.copy(8, 8, 64, 64), image);
    QCOMPARE(grand.size(), QSize(160, 160));
    // The large preview is 16 + 2 x 64 + 16 = 160 pixels wide. Picture pixel (x, y) must fill the
    // four pixels from (16 + 2x, 16 + 2y), which also proves that the enlargement does not blend
    // neighbours.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                QCOMPARE(grand.pixel(16 + 2 * x + d.x(), 16 + 2 * y + d.y()), image.pixel(x, y));
    // All four points lie in the border: 15 is its last column on the left, and 150 is below the
    // picture, which ends at row 143.
    for (const QPoint bord : {QPoint(0, 0), QPoint(15, 80), QPoint(159, 159), QPoint(80, 150)})
        QCOMPARE(grand.pixel(bord), kAqua);

    // Moving the frame from code must refresh the preview and the word's picture just as a gesture
    // does.
    editeur.cadrage()->setCadre(QRect(0, 0, 80, 80));
    verifie(editeur.apercu(), hautGauche);
    QCOMPARE(pixmapDe(&editeur, "Apercu1").copy(8, 8, 64, 64), editeur.apercu());
    verifie(editeur.mot().image, hautGauche);
}

// A row may hold several gestures parted by commas, played in order by faisGeste; the frame
// expected is the one after the last.
void TestMotsPropres::gesteDuCadre_data()
{
    QTest::addColumn<QString>("geste");
    QTest::addColumn<QRect>("attendu");
    // Pixels of the photo the mouse may miss by: its positions are whole pixels of the widget.
    QTest::addColumn<int>("marge");

    // The photo is 240 x 160; the frame starts at (40, 0, 160, 160), its keys step 5 pixels.
    QTest::newRow("flèche droite") << u"Right"_qs << QRect(45, 0, 160, 160) << 0;
    // With Shift an arrow moves by a single pixel.
    QTest::newRow("Maj flèche gauche") << u"Shift+Left"_qs << QRect(39, 0, 160, 160) << 0;
    QTest::newRow("flèche haut au bord") << u"Up"_qs << QRect(40, 0, 160, 160) << 0;
    // The side drops by 5 to 155 while the centre stays put: each edge should move by 2.5, and the
    // corner lands on (43, 3).
    QTest::newRow("moins") << u"-"_qs << QRect(43, 3, 155, 155) << 0;
    QTest::newRow("plus quand il est au plus grand") << u"+"_qs << QRect(40, 0, 160, 160) << 0;
    QTest::newRow("moins, moins, puis Début") << u"-,-,Home"_qs << QRect(40, 0, 160, 160) << 0;
    QTest::newRow("un cran de molette vers soi") << u"wheel-120"_qs << QRect(43, 3, 155, 155) << 0;
    // A wheel notch is 120 units. Half a notch alone changes nothing, but it is remembered, so the
    // second half in the next row completes the step.
    QTest::newRow("un demi-cran de molette") << u"wheel-60"_qs << QRect(40, 0, 160, 160) << 0;
    QTest::newRow("deux demi-crans de molette") << u"wheel-60,wheel-60"_qs
                                                << QRect(43, 3, 155, 155) << 0;
    QTest::newRow("glissé à gauche") << u"drag-30"_qs << QRect(10, 0, 160, 160) << 1;
    // The frame would go to x = 40 + 90 = 130 but stops at 240 - 160 = 80. The edge fixes the
    // result, so no margin is needed.
    QTest::newRow("glissé au-delà du bord") << u"drag+90"_qs << QRect(80, 0, 160, 160) << 0;
    // The top left corner stays at (40, 0) and the pointer ends at (120, 80), which gives a side
    // of 80.
    QTest::newRow("coin tiré vers le haut") << u"corner"_qs << QRect(40, 0, 80, 80) << 1;
    // A click at x = 10 centres the frame there; that would put its left edge at -70, so it stops
    // at 0.
    QTest::newRow("clic à côté du cadre") << u"beside"_qs << QRect(0, 0, 160, 160) << 0;
}

namespace {

// One gesture on the frame: a key, a wheel turn, a drag of the frame or of its corner, a click.
// echelle: screen pixels to a photo pixel.
void faisGeste(CadrageImage *cadrage, double echelle, const QString &g)
{
    // Goes from photo to widget coordinates through the area where the photo is drawn, which need
    // not start at the widget's corner. Rounding to whole pixels is what the margin of the rows
    // allows for.
    const auto versEcran = [&](QPointF p) {
        return (cadrage->zonePhoto().topLeft() + p * echelle).toPoint();
    };
    if (g == u"Right")
        QTest::keyClick(cadrage, Qt::Key_Right);
    else if (g == u"Shift+Left")
        QTest::keyClick(cadrage, Qt::Key_Left, Qt::ShiftModifier);
    else if (g == u"Up")
        QTest::keyClick(cadrage, Qt::Key_Up);
    else if (g == u"-")
        QTest::keyClick(cadrage, Qt::Key_Minus);
    else if (g == u"+")
        QTest::keyClick(cadrage, Qt::Key_Plus);
    else if (g == u"Home")
        QTest::keyClick(cadrage, Qt::Key_Home);
    else if (g.startsWith(u"wheel")) {
        // The event is built by hand so that its angle is exact: "wheel-60" leaves "-60" after the
        // fifth character.
        const QPointF centre = cadrage->rect().center();
        QWheelEvent molette(centre, cadrage->mapToGlobal(centre), QPoint(),
                            QPoint(0, g.mid(5).toInt()), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(cadrage, &molette);
    } else if (g.startsWith(u"drag")) {
        // The point (120, 80) is the centre of the starting frame, so the press takes hold of the
        // frame itself and not of its corner or the outside.
        const QPoint depart = versEcran({120, 80});
        QTest::mousePress(cadrage, Qt::LeftButton, Qt::NoModifier, depart);
        // An intermediate move makes the drag arrive in two steps; a frame that added the whole
        // distance at each move would end too far.
        QTest::mouseMove(cadrage, versEcran({120.0 + g.mid(4).toInt() / 2.0, 80}));
        QTest::mouseMove(cadrage, versEcran({120.0 + g.mid(4).toInt(), 80}));
        QTest::mouseRelease(cadrage, Qt::LeftButton, Qt::NoModifier,
                            versEcran({120.0 + g.mid(4).toInt(), 80}));
    } else if (g == u"corner") {
        const QPoint coin = cadrage->poignee().center().toPoint();
        // A handle outside the widget could not be pressed by a user, and the drag below would
        // prove nothing.
        QVERIFY(cadrage->rect().contains(coin));
        QTest::mousePress(cadrage, Qt::LeftButton, Qt::NoModifier, coin);
        QTest::mouseMove(cadrage, versEcran({150, 110}));
        QTest::mouseMove(cadrage, versEcran({120, 80}));
        QTest::mouseRelease(cadrage, Qt::LeftButton, Qt::NoModifier, versEcran({120, 80}));
    } else if (g == u"beside") {
        QTest::mouseClick(cadrage, Qt::LeftButton, Qt::NoModifier, versEcran({10, 80}));
    } else {
        // Catches a misspelt gesture in a row, which would otherwise do nothing and could pass
        // where the frame is expected to stay put.
        QFAIL(qPrintable(g));
    }
}

} // namespace

// The frame moves and resizes with the keys, the wheel and the mouse, always square and inside
// the photo, and the preview follows it.
void TestMotsPropres::gesteDuCadre()
{
    QFETCH(QString, geste);
    QFETCH(QRect, attendu);
    QFETCH(int, marge);

    SourceMots source;
    EditeurMot editeur(source);
    QVERIFY(editeur.choisisFichier(photo()));
    editeur.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editeur));
    CadrageImage *cadrage = editeur.cadrage();
    const QImage avant = editeur.apercu();
    // Derived from the drawn width because the widget chooses how large to show the 240 pixel
    // photo.
    const double echelle = cadrage->zonePhoto().width() / 240.0;
    // Rounding a position moves it by at most half a widget pixel, which is less than one photo
    // pixel at any scale above 0.5; below that the margin of 1 would lose its meaning.
    QVERIFY(echelle > 0.5);

    cadrage->setFocus();
    for (const QString &g : geste.split(u',')) {
        faisGeste(cadrage, echelle, g);
        // QVERIFY and QFAIL in a helper return from the helper only, so the failure must be looked
        // up here to end the test.
        if (QTest::currentTestFailed())
            return;
    }

    const QRect cadre = cadrage->cadre();
    QCOMPARE(cadre.width(), cadre.height());
    QVERIFY(QRect(0, 0, 240, 160).contains(cadre));
    // The height needs no check of its own, as it was just found equal to the width.
    QVERIFY2(qAbs(cadre.x() - attendu.x()) <= marge && qAbs(cadre.y() - attendu.y()) <= marge
                 && qAbs(cadre.width() - attendu.width()) <= marge,
             qPrintable(u"(%1, %2, %3)"_qs.arg(cadre.x()).arg(cadre.y()).arg(cadre.width())));
    QCOMPARE(editeur.apercu(), cadreImage(cadrage->photo(), cadre));
    // Ties the two together: the preview must differ from the first one exactly when the frame has
    // left its starting place.
    QCOMPARE(editeur.apercu() != avant, cadre != QRect(40, 0, 160, 160));
    QCOMPARE(pixmapDe(&editeur, "Apercu1").copy(8, 8, 64, 64), editeur.apercu());
}

// A picture the game cannot read is said in the dialog, and the word keeps the picture it had.
void TestMotsPropres::uneImageRefuseeEstDiteEtLaPrecedenteReste()
{
    QTemporaryDir dossier;
    QFile texte(dossier.filePath(u"notes.png"_qs));
    QVERIFY(texte.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the refusal has to come from reading
    // the file and not from its extension.
    texte.write("pas une image\n");
    texte.close();

    SourceMots source;
    EditeurMot editeur(source);
    tape(editeur, u"Léa"_qs);
    auto *message = enfant<QLabel>(&editeur, "MessageImage");
    auto *ok = enfant<QPushButton>(&editeur, "BoutonOk");

    // Tried while there is no picture yet: the word is good, so OK stays disabled for want of a
    // picture only.
    QVERIFY(!editeur.choisisFichier(dossier.path()));
    QCOMPARE(message->text(),
             u"« %1 » est un dossier, pas une image."_qs.arg(QFileInfo(dossier.path()).fileName()));
    QVERIFY(editeur.apercu().isNull());
    QVERIFY(!ok->isEnabled());

    QVERIFY(editeur.choisisFichier(photo()));
    const QImage lue = editeur.apercu();
    QVERIFY(ok->isEnabled());
    // Now a picture is there: the failed choice must change the message but neither the preview,
    // the photo in the frame nor OK.
    QVERIFY(!editeur.choisisFichier(texte.fileName()));
    QCOMPARE(message->text(), u"Le fichier « notes.png » n'est pas une image que le jeu sait lire."_qs);
    QCOMPARE(editeur.apercu(), lue);
    QCOMPARE(editeur.cadrage()->photo().size(), QSize(240, 160));
    QVERIFY(ok->isEnabled());
}

// A large photo is brought down once as it is read, so that the frame follows the mouse; the
// word's picture still comes from the part framed.
void TestMotsPropres::uneGrandePhotoEstReduiteALaLecture()
{
    QImage grande(4000, 1000, QImage::Format_RGB32);
    grande.fill(kCiel);
    // The painter is a temporary and ends with this statement, so the drawing is complete before
    // the image is saved. Green fills the right half.
    QPainter(&grande).fillRect(2000, 0, 2000, 1000, QColor(kHerbe));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"grande.png"_qs);
    QVERIFY(grande.save(chemin));

    SourceMots source;
    EditeurMot editeur(source);
    QVERIFY(editeur.choisisFichier(chemin));
    // The reduction keeps the 4:1 shape. A height of 512 gives a width of 2048, and the centred
    // frame starts at (2048 - 512) / 2 = 768.
    QCOMPARE(editeur.cadrage()->photo().size(), QSize(kCotePhotoMax, kCotePhotoMax / 4));
    QCOMPARE(editeur.cadrage()->cadre(), QRect(768, 0, 512, 512));
    // After the reduction the colours meet at x = 1024, so this frame lies wholly in the green and
    // the next wholly in the sky.
    editeur.cadrage()->setCadre(QRect(1500, 0, 512, 512));
    QCOMPARE(editeur.apercu().pixel(32, 32), kHerbe);
    editeur.cadrage()->setCadre(QRect(0, 0, 512, 512));
    QCOMPARE(editeur.apercu().pixel(32, 32), kCiel);
}

void TestMotsPropres::uneLectureLongueSArrete_data()
{
    QTest::addColumn<bool>("parLeBouton");
    QTest::newRow("Annuler") << true;
    QTest::newRow("la fenêtre fermée") << false;
}

// A picture that takes seconds to decode (36 million pixels in 300 scans): the dialog answers
// meanwhile, its "Annuler" or its closing stops the reading at once, the picture there was
// stays, and the worker ends soon after.
void TestMotsPropres::uneLectureLongueSArrete()
{
    QFETCH(bool, parLeBouton);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"lente.jpg"_qs);
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(jpegAPasses(6000, 300));
    f.close();
    // The editor's reading threads still running, by their name.
    const auto lectures = [] {
        int n = 0;
        const QDir taches(u"/proc/self/task"_qs);
        for (const QString &t : taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(taches.filePath(t + u"/comm"_qs));
            n += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "LectureImage";
        }
        return n;
    };

    SourceMots source;
    EditeurMot editeur(source);
    tape(editeur, u"Léa"_qs);
    // isVisible() is true only when the parents are shown too, so the checks on the cancel button
    // need the dialog on screen.
    editeur.show();
    QVERIFY(editeur.choisisFichier(photo()));
    const QImage avant = editeur.apercu();
    auto *annuler = enfant<QPushButton>(&editeur, "BoutonAnnulerLecture");
    auto *message = enfant<QLabel>(&editeur, "MessageImage");
    QVERIFY(!annuler->isVisible());

    bool vuPendant = false;
    // choisisFichier returns only when the reading ends, so this fires from inside it, which
    // happens only if the dialog keeps handling events meanwhile. The findings go into vuPendant
    // and are checked later: a QVERIFY here would return before the cancelling below, and the long
    // reading would run on.
    QTimer::singleShot(300, &editeur, [&] {
        vuPendant = lectures() == 1 && annuler->isVisible() && message->text() == u"Lecture de « lente.jpg »…"_qs
            && !enfant<QPushButton>(&editeur, "BoutonOk")->isEnabled();
        if (parLeBouton)
            QTest::mouseClick(annuler, Qt::LeftButton);
        else
            editeur.reject();
    });
    QElapsedTimer montre;
    montre.start();
    QVERIFY(!editeur.choisisFichier(chemin));
    qInfo("stopped after %lld ms", montre.elapsed());
    QVERIFY(vuPendant);
    QVERIFY(!annuler->isVisible());
    QCOMPARE(message->text(), u"La lecture de « lente.jpg » est annulée."_qs);
    QCOMPARE(editeur.apercu(), avant);
    QCOMPARE(enfant<QPushButton>(&editeur, "BoutonOk")->isEnabled(), true);
    QCOMPARE(editeur.result(), parLeBouton ? 0 : int(QDialog::Rejected));
    // The dialog gives control back without waiting for its thread, which may need a little longer
    // to notice; up to ten seconds are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(lectures(), 0, 10000);
    qInfo("its worker ended after %lld ms", montre.elapsed());
}

// Blanks around either field are dropped, and a pronunciation left blank falls back to the word. A
// word the editor refuses can still be heard; only when both are blank is there nothing to say.
void TestMotsPropres::ecouterDonneLaPrononciationOuLeMot_data()
{
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("prononciation");
    QTest::addColumn<QStringList>("dits");

    QTest::newRow("comme il s'écrit") << u" Léa "_qs << QString() << QStringList{u"Léa"_qs};
    QTest::newRow("réécrit") << u"Jules"_qs << u"Jule"_qs << QStringList{u"Jule"_qs};
    QTest::newRow("phonèmes") << u"Jules"_qs << u" [[Z'yl]] "_qs << QStringList{u"[[Z'yl]]"_qs};
    QTest::newRow("refusé, dit quand même") << u"Léa2"_qs << QString() << QStringList{u"Léa2"_qs};
    QTest::newRow("rien à dire") << u"  "_qs << u" "_qs << QStringList{};
}

// "Écouter" hands the voice what the adult typed to be said, or the word itself.
void TestMotsPropres::ecouterDonneLaPrononciationOuLeMot()
{
    QFETCH(QString, mot);
    QFETCH(QString, prononciation);
    QFETCH(QStringList, dits);

    SourceMots source;
    EditeurMot editeur(source);
    tape(editeur, mot);
    enfant<QLineEdit>(&editeur, "ChampPrononciation")->setText(prononciation);
    auto *ecouter = enfant<QPushButton>(&editeur, "BoutonEcouter");
    QCOMPARE(ecouter->isEnabled(), !dits.isEmpty());
    // Clicked even when disabled: a disabled button ignores the mouse, so the list of texts stays
    // empty in the last row.
    QTest::mouseClick(ecouter, Qt::LeftButton);
    QCOMPARE(source.dits, dits);
}

// A word changed keeps its number, and its stored picture exactly while no other is chosen.
void TestMotsPropres::modifierGardeLImageSaufSiUneAutreEstChoisie()
{
    SourceMots source;
    // The second word has the mirrored picture, so taking the wrong word's image would show.
    source.propres.append({609, u"mamie jo"_qs, quartiers().mirrored(true, false), u"mami jo"_qs});
    EditeurMot editeur(source, source.propres[0]);
    QCOMPARE(editeur.windowTitle(), u"Modifier le mot « médor »"_qs);
    QCOMPARE(enfant<QLineEdit>(&editeur, "ChampMot")->text(), u"médor"_qs);
    QCOMPARE(enfant<QLabel>(&editeur, "RefusMot")->text(), QString());
    auto *ok = enfant<QPushButton>(&editeur, "BoutonOk");
    QCOMPARE(ok->text(), u"Enregistrer"_qs);
    QVERIFY(ok->isEnabled());
    QCOMPARE(editeur.mot().image, quartiers());

    // Its own name is no clash, the other own word's is.
    tape(editeur, u"Mamie Jo"_qs);
    QCOMPARE(enfant<QLabel>(&editeur, "RefusMot")->text(), u"« mamie jo » est déjà un mot du jeu."_qs);
    QVERIFY(!ok->isEnabled());
    tape(editeur, u"Médor"_qs);
    enfant<QLineEdit>(&editeur, "ChampPrononciation")->setText(u"Mé dor"_qs);
    MotPropreCarnet change = editeur.mot();
    QCOMPARE(change.numMot, 608);
    QCOMPARE(change.mot, u"Médor"_qs);
    QCOMPARE(change.prononciation, u"Mé dor"_qs);
    QCOMPARE(change.image, quartiers());

    // Framed anew, the stored picture is the photo.
    editeur.cadrage()->setCadre(QRect(0, 0, 32, 32));
    QCOMPARE(editeur.mot().image.pixel(10, 50), kRobe);
    // A new file replaces the stored picture as the photo, with the frame back at the centred
    // square; the points are those of cadreConnuDonneSesPixels.
    QVERIFY(editeur.choisisFichier(photo()));
    QVERIFY(proche(editeur.mot().image.pixel(44, 42), kRobe, 0));
    QVERIFY(proche(editeur.mot().image.pixel(24, 30), kCiel, 0));
}

namespace {

// Léa added with the editor: her spelling, her saying and the frame chosen reach the source.
void ajouteLea(SourceMots &source, DialogueMotsPropres &dialogue, MotPropreCarnet &lea)
{
    // Armed first, because the click further down returns only once the editor is closed.
    quandOuvert<EditeurMot>([](EditeurMot *e) {
        tape(*e, u"Léa"_qs);
        enfant<QLineEdit>(e, "ChampPrononciation")->setText(u"Léa"_qs);
        QVERIFY(e->choisisFichier(photo()));
        // One step of the right arrow moves the frame to x = 45, so the picture stored must come
        // from the chosen frame and not from the starting one.
        QTest::keyClick(e->cadrage(), Qt::Key_Right);
        QTest::mouseClick(enfant<QPushButton>(e, "BoutonOk"), Qt::LeftButton);
    });
    QTest::mouseClick(enfant<QPushButton>(&dialogue, "BoutonAjouter"), Qt::LeftButton);
    // Checked before the element is read: had something failed in the editor, it was closed
    // without adding and there would be no second word.
    QCOMPARE(source.propres.size(), 2);
    lea = source.propres[1];
    QCOMPARE(lea.mot, u"Léa"_qs);
    QCOMPARE(lea.prononciation, u"Léa"_qs);
    QCOMPARE(lea.image, cadreImage(QImage(photo()), QRect(45, 0, 160, 160)));
    QVERIFY(dialogue.change());
    QCOMPARE(dialogue.liste()->count(), 2);
    QCOMPARE(dialogue.liste()->currentItem()->text(), u"Léa (dit « Léa »)"_qs);
    QVERIFY(dialogue.message()->text().startsWith(u"Le mot « Léa » est ajouté."_qs));
}

// Return on the list opens the word chosen, and only it.
void entreeOuvreLeMotChoisi(SourceMots &source, DialogueMotsPropres &dialogue)
{
    int ouverts = 0;
    QString ouvert;
    // quandOuvert would stop after one window. This timer keeps watching, so a key press that
    // opened an editor too many would be counted.
    QTimer guet;
    guet.setInterval(5);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        if (auto *e = qobject_cast<EditeurMot *>(QApplication::activeModalWidget())) {
            ++ouverts;
            ouvert = enfant<QLineEdit>(e, "ChampMot")->text();
            e->reject();
        }
    });
    guet.start();
    dialogue.liste()->setFocus();
    // The current row is the word just added; Up then goes to the first row, and Enter on the
    // keypad must open that one. Two windows in all are expected, the last showing the first word.
    QTest::keyClick(dialogue.liste(), Qt::Key_Return);
    QTest::keyClick(dialogue.liste(), Qt::Key_Up);
    QTest::keyClick(dialogue.liste(), Qt::Key_Enter, Qt::KeypadModifier);
    guet.stop();
    QCOMPARE(ouverts, 2);
    QCOMPARE(ouvert, u"médor"_qs);
    QCOMPARE(source.ajouts, 1);
}

// Removing the current word asks first; only a yes removes it.
void retireApresLaQuestion(SourceMots &source, DialogueMotsPropres &dialogue)
{
    QString question;
    // The refusal comes first, so that the word is still there for the yes: the list holds 2 words
    // after the first round and 1 after the second.
    for (bool confirme : {false, true}) {
        quandOuvert<QMessageBox>([&question, confirme](QMessageBox *b) {
            question = b->text();
            // The buttons are found by their label, which also checks the French wording; if none
            // matches, quandOuvert closes the box and the size check below fails in the confirming
            // round.
            for (QAbstractButton *bouton : b->buttons())
                if (bouton->text() == (confirme ? u"Retirer"_qs : u"Annuler"_qs))
                    bouton->click();
        });
        QTest::mouseClick(enfant<QPushButton>(&dialogue, "BoutonRetirer"), Qt::LeftButton);
        QCOMPARE(question, u"Retirer « Léa » ? Les enfants ne le rencontreront plus. Les tours "
                           "déjà joués avec ce mot restent dans le journal."_qs);
        QCOMPARE(source.propres.size(), confirme ? 1 : 2);
    }
}

} // namespace

// Adding, changing and removing through the buttons and their dialogs reach the source with
// what the adult gave; removing asks first and says the turns played stay.
void TestMotsPropres::lesBoutonsAtteignentLaSource()
{
    SourceMots source;
    DialogueMotsPropres dialogue(source);
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
    QCOMPARE(dialogue.liste()->count(), 1);
    QCOMPARE(dialogue.liste()->item(0)->text(), u"médor"_qs);
    QVERIFY(!dialogue.liste()->item(0)->icon().isNull());

    MotPropreCarnet lea;
    ajouteLea(source, dialogue, lea);
    // The rest needs the word that the helper adds, and its failed checks do not end this test by
    // themselves.
    if (QTest::currentTestFailed())
        return;

    // Cancelled: nothing reaches the source.
    quandOuvert<EditeurMot>([](EditeurMot *e) {
        tape(*e, u"Hugo"_qs);
        QVERIFY(e->choisisFichier(photo()));
        e->reject();
    });
    QTest::mouseClick(enfant<QPushButton>(&dialogue, "BoutonAjouter"), Qt::LeftButton);
    QCOMPARE(source.ajouts, 1);

    // The word just added is still the current one, so the change button must open it. Emptying
    // the pronunciation must reach the source and take the part in brackets out of the list's
    // text, while number and picture stay.
    quandOuvert<EditeurMot>([](EditeurMot *e) {
        QCOMPARE(enfant<QLineEdit>(e, "ChampMot")->text(), u"Léa"_qs);
        enfant<QLineEdit>(e, "ChampPrononciation")->clear();
        QTest::mouseClick(enfant<QPushButton>(e, "BoutonOk"), Qt::LeftButton);
    });
    QTest::mouseClick(enfant<QPushButton>(&dialogue, "BoutonModifier"), Qt::LeftButton);
    QCOMPARE(source.propres[1].numMot, lea.numMot);
    QCOMPARE(source.propres[1].prononciation, QString());
    QCOMPARE(source.propres[1].image, lea.image);
    QCOMPARE(dialogue.liste()->currentItem()->text(), u"Léa"_qs);

    entreeOuvreLeMotChoisi(source, dialogue);
    if (QTest::currentTestFailed())
        return;
    // The Up key in the previous helper left the first row current, and the removal is expected to
    // ask about the second word.
    dialogue.liste()->setCurrentRow(1);
    retireApresLaQuestion(source, dialogue);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dialogue.liste()->count(), 1);
    QCOMPARE(dialogue.liste()->currentItem()->text(), u"médor"_qs);

    // No handler is armed here, so with true the removal has to go through without asking.
    QVERIFY(dialogue.retire(608, true));
    // With the list empty there is no word to change or remove: both buttons must go grey, and the
    // message tells that there is no word yet.
    QCOMPARE(dialogue.liste()->count(), 0);
    QVERIFY(!enfant<QPushButton>(&dialogue, "BoutonModifier")->isEnabled());
    QVERIFY(!enfant<QPushButton>(&dialogue, "BoutonRetirer")->isEnabled());
    QVERIFY(dialogue.message()->text().startsWith(u"Pas encore de mot à soi"_qs));
}

// The first three rows make the source refuse one action each; the last fills the list so that the
// dialog itself refuses.
void TestMotsPropres::unRefusDeLaSourceEstDit_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");

    const QString journal = u"le journal ne peut pas être écrit."_qs;
    QTest::newRow("ajout") << u"ajoute"_qs << u"Le mot « léa » n'a pas pu être ajouté : "_qs + journal;
    QTest::newRow("modification") << u"modifie"_qs
                                  << u"Le mot « médor » n'a pas pu être modifié : "_qs + journal;
    QTest::newRow("retrait") << u"retire"_qs << u"Le mot n'a pas pu être retiré : "_qs + journal;
    QTest::newRow("392 mots") << u"plein"_qs
                              << u"Le jeu garde au plus 392 mots à soi : retirez-en un pour en "
                                 "ajouter un autre."_qs;
}

// A store that fails is said, in French, and the list stays as it was.
void TestMotsPropres::unRefusDeLaSourceEstDit()
{
    QFETCH(QString, action);
    QFETCH(QString, message);

    SourceMots source;
    // A full list is refused before the journal is asked, so that one can be written.
    source.ecrit = action == u"plein";
    if (action == u"plein") {
        // Adds kMotsPropresMax - 1 words from 609 on, which with the starting word makes exactly
        // the maximum.
        for (int n = 609; n < 608 + kMotsPropresMax; ++n)
            source.propres.append({n, u"mot"_qs, quartiers(), QString()});
    }
    const QList<MotPropreCarnet> avant = source.propres;
    DialogueMotsPropres dialogue(source);
    bool fait = true;
    if (action == u"ajoute" || action == u"plein")
        fait = dialogue.ajoute({0, u"léa"_qs, quartiers(), QString()});
    else if (action == u"modifie")
        fait = dialogue.modifie({608, u"médor"_qs, quartiers(), u"Mé dor"_qs});
    else
        fait = dialogue.retire(608, true);
    QVERIFY(!fait);
    QCOMPARE(dialogue.message()->text(), message);
    QVERIFY(!dialogue.change());
    QCOMPARE(source.propres.size(), avant.size());
    // In the "modifie" row the new pronunciation must not have reached the stored word.
    QCOMPARE(source.propres[0].prononciation, QString());
    QCOMPARE(dialogue.liste()->count(), int(avant.size()));
    // A full list is said before the journal is asked.
    QCOMPARE(source.ajouts, action == u"ajoute" ? 1 : 0);
    if (action == u"plein") {
        // The add button must show the message without opening an editor. If one does open, QFAIL
        // marks the test and quandOuvert closes it.
        const QPointer<QTimer> guet =
            quandOuvert<EditeurMot>([](EditeurMot *e) { QFAIL(qPrintable(e->windowTitle())); });
        QTest::mouseClick(enfant<QPushButton>(&dialogue, "BoutonAjouter"), Qt::LeftButton);
        // Normally no window came and the timer still runs; left alive, it would fail a later test
        // that opens an editor. Had it fired and been deleted, the guarded pointer would be null
        // and this would do nothing.
        delete guet.data();
        QCOMPARE(dialogue.message()->text(), message);
    }
}

// The notebook's button opens the own words; the game is told only when they changed.
void TestMotsPropres::leCarnetOuvreLesMotsEtPrevientLeJeu()
{
    SourceMots source;
    TCarnet carnet(source);
    QSignalSpy mots(&carnet, &TCarnet::motsChanges);
    QSignalSpy enfants(&carnet, &TCarnet::enfantsChanges);
    auto *bouton = enfant<QPushButton>(&carnet, "BoutonMotsPropres");

    bool ouvert = false;
    quandOuvert<DialogueMotsPropres>([&ouvert](DialogueMotsPropres *d) {
        ouvert = true;
        d->accept();
    });
    // Blocks until the handler above accepts the dialog, so the checks that follow see the state
    // after it closed. Accepting without a change must not send the signal.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QVERIFY(ouvert);
    QCOMPARE(mots.count(), 0);

    quandOuvert<DialogueMotsPropres>([](DialogueMotsPropres *d) {
        QVERIFY(d->ajoute({0, u"léa"_qs, quartiers(), QString()}));
        d->accept();
    });
    // A word added while the dialog was open gives exactly one signal, and none about the
    // children.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(mots.count(), 1);
    QCOMPARE(enfants.count(), 0);
    QCOMPARE(source.propres.size(), 2);
}

// Provides main() with the application object that widgets need. The .moc is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMotsPropres)
#include "tst_motspropres.moc"
