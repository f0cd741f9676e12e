#include "app/General.h"
#include "controls/ImagesBoutons.h"
#include "controls/Glimaud.h"
#include "dialogs/AProposJeu.h"
#include "dialogs/Aide.h"
#include "dialogs/Apropos.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

const QColor kMarine(0, 0, 128);
const QColor kAqua(0, 255, 255);

const char *const kLignesRegles[] = {
    "",
    "                                         Vistalou ?",
    "                                         --------------------- ",
    "",
    "     'Vistalou ?' est une série d'exercices qui apporte à l'enfant une ",
    " aide pour la reconnaissance de formes, la reconnaissance des lettres,",
    " l'acquisition de vocabulaire, la lecture, l'écriture et accessoirement ",
    " l'apprentissage du clavier.",
    "",
    "     Le premier type d'exercice peut s'adresser à l'enfant à partir de ",
    " deux ans, le dernier s'adresse à ceux qui ont acquis un début de ",
    " pratique de l'écriture.",
    "",
    "     Entre les deux, vous pouvez adapter les exercices à votre goût,",
    " grâce aux différentes options de la boîte à outils. ",
    "",
    "     Par exemple, en jouant sur les paramètres 'Taille minimum' et  ",
    " 'Taille maximum', vous pouvez sélectionner tous les mots ",
    " (Minimum = 1, Maximum = 21) ou bien une série de mots simples ",
    " (ex : Minimum  =4, Maximum = 6) ou  encore uniquement les lettres ",
    " de l'alphabet (Minimum =1, Maximum = 1)",
    "",
    "     Pour plus de renseignements, cliquez sur l'aide  ",
    " et sur le logo  Plumerac.",
    "",
    "     Travaillez (et amusez-vous) bien !",
};

const char *const kLignesAide[] = {
    "",
    "                                                Fonctionnalités de Vistalou ? ",
    "                                                --------------------------------------------------",
    "",
    "",
    "    Cliquez sur le logo                                    pour connaître le but de ce jeu éducatif.",
    "",
    "",
    "    Sélectionnez ensuite dans la boite  à outils                           les  paramètres suivants :",
    "",
    "",
    "       - Le style des caractères (minuscules liées ou non, majuscules...)",
    "       - Les options concernant les accents, la présence des traits, la taille des noms...",
    "       - Le type d'exercice à choisir entre :",
    "         - Découverte : Découvrez les images et leurs noms qui s'affichent à chaque tour.",
    "         - Premiers pas : Complétez le nom. Il n'y a pas d'accent et la première lettre est affichée.",
    "         - Echauffement : Complètez le nom. Il n'y a pas de condition particulière imposée.",
    "         - Entraînement : Complètez le nom dans l'ordre exact des lettres. ",
    "         - Exercices : Complètez le nom. Chaque tour fait l'objet d'une appréciation.",
    "         - Le défi : Pour être champion, il faut écrire 5 noms à la suite sans aucune erreur ! ",
    "",
    "",
    "    En cas de difficulté, pour obtenir la réponse  appuyez sur                ou sur la touche Echap.",
    "",
    "    Pour passer à la suite, appuyez sur               ou sur Entrée.",
    "",
    "    Pour quitter le jeu en sauvegardant la partie, cliquez sur                Si vous ne désirez pas ",
    "    sauvegarder, quittez au moyen de la barre système.",
};

template <size_t N> QStringList lignes(const char *const (&texte)[N])
{
    QStringList l;
    for (const char *ligne : texte)
        l << QString::fromUtf8(ligne);
    return l;
}

QImage rendu(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TGlimaud *bouton(QWidget &w, const QString &nom)
{
    auto *b = w.findChild<TGlimaud *>(nom);
    if (!b)
        qFatal("no button %s", qPrintable(nom));
    return b;
}

enum class Quel { Regles, Aide };

std::unique_ptr<QDialog> nouveau(Quel quel)
{
    if (quel == Quel::Regles)
        return std::make_unique<TOKBottomDlgLogo>();
    return std::make_unique<TOKBottomDlgAide>();
}

// Runs `pendant` inside the modal loop that the click opens, then leaves it to close the
// dialog; fails the test rather than hang when no dialog comes.
void pendantLeDialogue(TGlimaud *clic, const std::function<void(QDialog *)> &pendant)
{
    bool vu = false;
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || vu)
            return;
        vu = true;
        pendant(d);
        // Whatever the checks did, never leave the loop open.
        if (d == QApplication::activeModalWidget())
            d->close();
    });
    minuterie.start(10);
    QTimer::singleShot(10000, [] {
        if (auto *d = QApplication::activeModalWidget())
            d->close();
    });
    QTest::mouseClick(clic, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY2(vu, "no modal dialog was shown");
}

} // namespace

// Records what is handed to the desktop's opener, so no test starts a real one.
class OuvreurFichiers : public QObject {
    Q_OBJECT

public:
    OuvreurFichiers() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvre"); }
    ~OuvreurFichiers() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> ouverts;

public slots:
    void ouvre(const QUrl &url) { ouverts << url; }
};

// The main window shown, then a click on the publisher button, and what it left of the game.
struct ClicEditeur {
    OuvreurFichiers ouvreur;
    RepondeurBoites boites;
    TCadreGeneral w;
    EtatJeu avant;
    QImage imageAvant;

    // False when the window could not be shown.
    bool clique()
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        avant = w.etat();
        imageAvant = w.canevas().image.copy();
        QTest::mouseClick(bouton(w, QStringLiteral("GlimaudPlumerac")), Qt::LeftButton, {},
                          QPoint(5, 5));
        return true;
    }

    // No box, no opener, and the game as it was.
    bool rienDeChange()
    {
        return boites.textes.isEmpty() && ouvreur.ouverts.isEmpty() && w.etat() == avant
               && w.canevas().image == imageAvant;
    }
};

class TestDialogues : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowsAreFixedCentredDialogs_data();
    void windowsAreFixedCentredDialogs();
    void rulesTextIsReadOnlyWhiteOnNavy();
    void helpTextHoldsItsLines();
    void pictureButtons_data();
    void pictureButtons();
    void picturesAreCutOrPaddedByTheirButtons();
    void helpPicturesCoverNoText_data();
    void helpPicturesCoverNoText();
    void pressingAnIllustrationChangesNothing();
    void dialogIsModalAndClosesToTheSameGame_data();
    void dialogIsModalAndClosesToTheSameGame();
    void secondClickShowsANewDialog_data();
    void secondClickShowsANewDialog();
    void publisherProgramStartsInTheCurrentDirectory_data();
    void publisherProgramStartsInTheCurrentDirectory();
    void publisherButtonWithNothingToStartOpensAbout_data();
    void publisherButtonWithNothingToStartOpensAbout();

private:
    std::unique_ptr<DossierJeu> m_dossier;
};

void TestDialogues::init()
{
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteToutesLesImages();
}

void TestDialogues::cleanup()
{
    m_dossier.reset();
}

void TestDialogues::windowsAreFixedCentredDialogs_data()
{
    QTest::addColumn<Quel>("quel");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QSize>("taille");
    QTest::newRow("rules") << Quel::Regles << "La règle du jeu" << QSize(408, 352);
    // The help's caption names this game, as its first line does.
    QTest::newRow("help") << Quel::Aide << "Fonctionnalités de Vistalou ?" << QSize(449, 430);
}

// A fixed dialog with a close box and nothing else, centred on the screen.
void TestDialogues::windowsAreFixedCentredDialogs()
{
    QFETCH(Quel, quel);
    QFETCH(QString, titre);
    QFETCH(QSize, taille);
    TCadreGeneral w;
    auto d = nouveau(quel);
    d->setParent(&w, d->windowFlags());
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QCOMPARE(d->windowTitle(), titre);
    QCOMPARE(d->size(), taille);
    QCOMPARE(d->minimumSize(), taille);
    QCOMPARE(d->maximumSize(), taille);
    const Qt::WindowFlags f = d->windowFlags();
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowContextHelpButtonHint));
    const QPoint ecran = d->screen()->availableGeometry().center();
    QVERIFY2((d->geometry().center() - ecran).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2 screen %3,%4").arg(d->geometry().center().x())
                            .arg(d->geometry().center().y()).arg(ecran.x()).arg(ecran.y())));
}

// The rules: every line as written, white bold on navy, selectable with the mouse but never
// changed, with no caret and no scroll bar, in a box one pixel beyond the client area.
void TestDialogues::rulesTextIsReadOnlyWhiteOnNavy()
{
    TOKBottomDlgLogo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTextEdit *memo = d.Memo1;
    QVERIFY(memo);
    QCOMPARE(memo->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(memo->geometry(), QRect(0, 0, 409, 353));
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lignes(kLignesRegles));
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->palette().color(QPalette::Base), kMarine);
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::white));
    QVERIFY(memo->font().bold());

    // With the focus in the text, no caret is drawn: the first line is blank, so any white
    // there would be the caret, which is drawn at once when the text takes the focus.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    const QRect premiereLigne(0, 0, memo->viewport()->width(), 13);
    const QImage ligne = memo->viewport()->grab(premiereLigne).toImage().convertToFormat(
        QImage::Format_RGB32);
    for (int y = 0; y < ligne.height(); ++y)
        for (int x = 0; x < ligne.width(); ++x)
            QVERIFY2(ligne.pixelColor(x, y) == kMarine,
                     qPrintable(QStringLiteral("a caret at %1,%2").arg(x).arg(y)));

    // Typing and pasting change nothing; a selection is made with the mouse.
    QTest::keyClicks(memo, QStringLiteral("abc"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lignes(kLignesRegles));
    QWidget *surface = memo->viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(10, 13 * 4 + 6));
    QTest::mouseMove(surface, QPoint(200, 13 * 6 + 6));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(200, 13 * 6 + 6));
    QVERIFY(memo->textCursor().hasSelection());

    // Each line stands on one line of the box, none wraps or is cut: the whole text fits
    // above the bottom and left of the right edge.
    const QRect vue = memo->viewport()->rect();
    for (int n = 0; n < memo->document()->blockCount(); ++n) {
        const QTextBlock bloc = memo->document()->findBlockByNumber(n);
        QCOMPARE(bloc.layout()->lineCount(), 1);
        const QRectF r = memo->document()->documentLayout()->blockBoundingRect(bloc);
        QVERIFY2(r.bottom() <= vue.bottom() + 1, qPrintable(QString::number(n)));
        QVERIFY2(bloc.layout()->lineAt(0).naturalTextWidth() + r.left() <= vue.right() + 1,
                 qPrintable(QString::number(n)));
    }
}

void TestDialogues::helpTextHoldsItsLines()
{
    TOKBottomDlgAide d;
    TMemoIllustre *memo = d.MemoAide;
    QVERIFY(memo);
    QCOMPARE(memo->objectName(), QStringLiteral("MemoAide"));
    QCOMPARE(memo->geometry(), QRect(0, 0, 449, 433));
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lignes(kLignesAide));
    QCOMPARE(memo->palette().color(QPalette::Base), kAqua);
    QCOMPARE(d.palette().color(QPalette::Window), kAqua);
    // Nothing in the box takes the focus or the keyboard.
    QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
}

void TestDialogues::pictureButtons_data()
{
    QTest::addColumn<Quel>("quel");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<Dessin>("dessin");
    QTest::addColumn<bool>("ferme");
    QTest::newRow("rules Glimaud2") << Quel::Regles << "Glimaud2" << QRect(364, 310, 36, 36)
                                    << Dessin::Quitter << true;
    QTest::newRow("help GlimaudQuitter") << Quel::Aide << "GlimaudQuitter"
                                         << QRect(408, 384, 36, 36) << Dessin::Quitter << true;
    QTest::newRow("help GlimaudLogo") << Quel::Aide << "GlimaudLogo" << QRect(104, 56, 97, 36)
                                      << Dessin::Logo << false;
    QTest::newRow("help GlimaudOutils") << Quel::Aide << "GlimaudOutils"
                                        << QRect(227, 92, 64, 36) << Dessin::Outils << false;
    QTest::newRow("help GlimaudAnnul") << Quel::Aide << "GlimaudAnnul"
                                       << QRect(288, 277, 36, 36) << Dessin::Annul << false;
    QTest::newRow("help GlimaudOK") << Quel::Aide << "GlimaudOK" << QRect(184, 304, 36, 36)
                                    << Dessin::Ok << false;
    QTest::newRow("help GlimaudQuitter2") << Quel::Aide << "GlimaudQuitter2"
                                          << QRect(284, 332, 36, 36) << Dessin::Quitter << false;
}

// Each picture at its place, drawn above the text; the close buttons press down, the
// illustrations show their up picture in both states; none shows a hint.
void TestDialogues::pictureButtons()
{
    QFETCH(Quel, quel);
    QFETCH(QString, nom);
    QFETCH(QRect, place);
    QFETCH(Dessin, dessin);
    QFETCH(bool, ferme);
    auto d = nouveau(quel);
    TGlimaud *b = bouton(*d, nom);
    QCOMPARE(b->geometry(), place);
    QCOMPARE(d->childAt(place.center()), b);
    QCOMPARE(b->BitmapUp(), imageBouton(dessin, false));
    QCOMPARE(b->BitmapDown(), imageBouton(dessin, ferme));
    QVERIFY(!b->ShowHint());
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

// The 98-pixel logo loses its last column; right of the 63-pixel tools picture a column of
// the aqua background shows.
void TestDialogues::picturesAreCutOrPaddedByTheirButtons()
{
    TOKBottomDlgAide d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QImage logo = rendu(d.GlimaudLogo);
    QCOMPARE(logo, imageBouton(Dessin::Logo, false).copy(0, 0, 97, 36).convertToFormat(QImage::Format_RGB32));
    const QImage outils = rendu(d.GlimaudOutils);
    QCOMPARE(outils.copy(0, 0, 63, 36), imageBouton(Dessin::Outils, false).convertToFormat(QImage::Format_RGB32));
    for (int y = 0; y < 36; ++y)
        QCOMPARE(outils.pixelColor(63, y), kAqua);
}

void TestDialogues::helpPicturesCoverNoText_data()
{
    QTest::addColumn<QString>("famille");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<qreal>("espaces");
    QTest::newRow("as given") << QString() << 0 << false << 0.0;
    QTest::newRow("DejaVu Sans 11 px") << "DejaVu Sans" << 11 << false << 0.0;
    QTest::newRow("DejaVu Sans bold 12 px") << "DejaVu Sans" << 12 << true << 0.0;
    QTest::newRow("DejaVu Serif 11 px") << "DejaVu Serif" << 11 << false << 0.0;
    QTest::newRow("DejaVu Sans Mono 11 px") << "DejaVu Sans Mono" << 11 << false << 0.0;
    QTest::newRow("a large face, 20 px") << "DejaVu Sans" << 20 << false << 0.0;
    QTest::newRow("a small face, 8 px") << "DejaVu Sans" << 8 << false << 0.0;
    // Spaces too narrow to make the gaps, and so wide that the gaps pass their pictures.
    QTest::newRow("narrow spaces") << "DejaVu Sans" << 11 << false << -2.0;
    QTest::newRow("wide spaces") << "DejaVu Sans" << 9 << false << 3.0;
}

namespace {

// Whether any pixel in the zone differs from the help's background.
bool encreDans(const QImage &image, const QRect &zone)
{
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.pixelColor(x, y) != kAqua)
                return true;
    return false;
}

// Each gap line of the help shows words on both sides of its picture.
void motsDesDeuxCotes(TOKBottomDlgAide &d, const QImage &image)
{
    TMemoIllustre *memo = d.MemoAide;
    const QRect texte = memo->contentsRect();
    struct Trou {
        int ligne;
        TGlimaud *image;
    };
    for (const Trou &t : {Trou{6, d.GlimaudLogo}, Trou{9, d.GlimaudOutils},
                          Trou{23, d.GlimaudAnnul}, Trou{25, d.GlimaudOK},
                          Trou{27, d.GlimaudQuitter2}}) {
        const int haut = memo->hautLigne(t.ligne - 1);
        const QRect p = t.image->geometry();
        const QByteArray ligne = "line " + QByteArray::number(t.ligne);
        const QRect gauche(QPoint(texte.left(), haut), QPoint(p.left() - 1, haut + 12));
        const QRect droite(QPoint(p.right() + 1, haut), QPoint(texte.right(), haut + 12));
        QVERIFY2(encreDans(image, gauche & texte), ligne.constData());
        QVERIFY2(encreDans(image, droite & texte), ligne.constData());
    }
}

} // namespace

// Whatever the font, the lines stand 13 pixels apart, every picture's rectangle stays free of
// any character's pixels, each gap line shows its words on both sides of its picture, and no
// line runs out of the box.
void TestDialogues::helpPicturesCoverNoText()
{
    QFETCH(QString, famille);
    QFETCH(int, pixels);
    QFETCH(bool, gras);
    QFETCH(qreal, espaces);
    TOKBottomDlgAide d;
    TMemoIllustre *memo = d.MemoAide;
    if (!famille.isEmpty()) {
        QFont police(famille);
        police.setPixelSize(pixels);
        police.setBold(gras);
        police.setWordSpacing(espaces);
        memo->setFont(police);
    }
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QImage image = rendu(memo);
    const QRect texte = memo->contentsRect();
    auto encre = [&](const QRect &zone) { return encreDans(image, zone & texte); };

    const QList<TGlimaud *> images = d.findChildren<TGlimaud *>();
    QCOMPARE(images.size(), 6);
    for (TGlimaud *b : images)
        QVERIFY2(!encre(b->geometry()), qPrintable(b->objectName()));

    const QStringList l = lignes(kLignesAide);
    QCOMPARE(memo->hautLigne(0), 3);
    for (int n = 0; n < l.size(); ++n) {
        const QRect bande(texte.left(), memo->hautLigne(n), texte.width(),
                          TMemoIllustre::kHauteurLigne);
        QCOMPARE(memo->hautLigne(n) - memo->hautLigne(0), 13 * n);
        QVERIFY2(encre(bande) == !l[n].trimmed().isEmpty(), qPrintable(QString::number(n + 1)));
    }
    motsDesDeuxCotes(d, image);
    if (QTest::currentTestFailed())
        return;
    for (const TMemoIllustre::Morceau &m : memo->morceaux()) {
        const QRectF r = memo->rectangle(m);
        QVERIFY2(r.left() >= texte.left() && r.right() <= texte.right() + 1,
                 qPrintable(QStringLiteral("line %1").arg(m.ligne + 1)));
    }
    QVERIFY(QFontMetrics(memo->policeTexte()).height() <= TMemoIllustre::kHauteurLigne);
}

// Pressing a picture set into the text changes neither the picture nor anything else, and
// the dialog stays.
void TestDialogues::pressingAnIllustrationChangesNothing()
{
    TOKBottomDlgAide d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QImage avant = rendu(&d);
    for (TGlimaud *b : {d.GlimaudLogo, d.GlimaudOutils, d.GlimaudAnnul, d.GlimaudOK,
                        d.GlimaudQuitter2}) {
        const QImage image = rendu(b);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(b, QPoint(6, 6));
        QVERIFY(b->Pressed() && b->PointerInside());
        QCOMPARE(rendu(b), image);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseMove(&d, QPoint(2, 2));
        QVERIFY(d.isVisible());
    }
    QCOMPARE(rendu(&d), avant);
}

void TestDialogues::dialogIsModalAndClosesToTheSameGame_data()
{
    QTest::addColumn<QString>("ouvre");
    QTest::addColumn<QString>("quitter");
    QTest::addColumn<QString>("classe");
    QTest::newRow("rules, Quit picture") << "GlimaudLogo" << "Glimaud2" << "TOKBottomDlgLogo";
    QTest::newRow("rules, close box") << "GlimaudLogo" << QString() << "TOKBottomDlgLogo";
    QTest::newRow("rules, Escape") << "GlimaudLogo" << "Escape" << "TOKBottomDlgLogo";
    QTest::newRow("help, Quit picture") << "GlimaudAide" << "GlimaudQuitter" << "TOKBottomDlgAide";
    QTest::newRow("help, close box") << "GlimaudAide" << QString() << "TOKBottomDlgAide";
    QTest::newRow("help, Escape") << "GlimaudAide" << "Escape" << "TOKBottomDlgAide";
}

// The button opens its dialog modally, owned by the main window; while it is shown the main
// window takes no click and no key; closing it (its Quit picture, its close box, or Escape,
// which is not the game's answer then) leaves the game as it was, the typed letters still
// shown, and releases the dialog.
void TestDialogues::dialogIsModalAndClosesToTheSameGame()
{
    QFETCH(QString, ouvre);
    QFETCH(QString, quitter);
    QFETCH(QString, classe);
    RepondeurBoites boites;
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const EtatJeu &e = w.etat();
    // A word of the warm-up, every letter hidden.
    reprendsAvec(w, [](EtatJeu &partie) {
        partie.TypeExercice = 3;
        partie.Trouvees.fill(false);
    });
    QVERIFY(!e.Trouvees[1]);
    QTest::keyClick(&w, Qt::Key_C);
    QVERIFY(e.Trouvees[1]);
    const EtatJeu avant = e;
    const QImage imageAvant = w.canevas().image.copy();

    QPointer<QDialog> dialogue;
    pendantLeDialogue(bouton(w, ouvre), [&](QDialog *d) {
        dialogue = d;
        QCOMPARE(QLatin1String(d->metaObject()->className()), classe);
        QCOMPARE(d->parentWidget(), &w);
        QVERIFY(d->isModal());
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // A click on the next button and Enter, both of which would draw a new word.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, QPoint(310, 234));
        QTest::keyClick(w.windowHandle(), Qt::Key_Return);
        QTest::keyClick(w.windowHandle(), Qt::Key_A);
        QCOMPARE(QApplication::activeModalWidget(), d);
        QVERIFY(e == avant);
        if (quitter.isEmpty())
            d->windowHandle()->close();
        else if (quitter == QLatin1String("Escape"))
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
        else
            QTest::mouseClick(bouton(*d, quitter), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!d->isVisible());
    });
    QVERIFY(e == avant);
    QCOMPARE(w.canevas().image, imageAvant);
    QTRY_VERIFY(dialogue.isNull());
    QVERIFY(boites.textes.isEmpty());

    // The same events reach the game once the dialog is gone.
    QTest::keyClick(w.windowHandle(), Qt::Key_A);
    QVERIFY(e.Trouvees[2]);
}

void TestDialogues::secondClickShowsANewDialog_data()
{
    QTest::addColumn<QString>("ouvre");
    QTest::newRow("rules") << "GlimaudLogo";
    QTest::newRow("help") << "GlimaudAide";
}

// Shown twice with a close in between, the dialog is a new one each time, from its first line.
void TestDialogues::secondClickShowsANewDialog()
{
    QFETCH(QString, ouvre);
    TCadreGeneral w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPointer<QDialog> premier;
    pendantLeDialogue(bouton(w, ouvre), [&](QDialog *d) {
        premier = d;
        if (auto *memo = d->findChild<QTextEdit *>()) {
            memo->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
            memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        }
    });
    QTRY_VERIFY(premier.isNull());
    bool nouveauVu = false;
    pendantLeDialogue(bouton(w, ouvre), [&](QDialog *d) {
        nouveauVu = true;
        if (auto *memo = d->findChild<QTextEdit *>()) {
            QCOMPARE(memo->verticalScrollBar()->value(), 0);
            QCOMPARE(memo->textCursor().position(), 0);
            QVERIFY(!memo->textCursor().hasSelection());
            QCOMPARE(memo->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
        }
    });
    QVERIFY(nouveauVu);
}

void TestDialogues::publisherProgramStartsInTheCurrentDirectory_data()
{
    QTest::addColumn<QString>("sousDossier");
    QTest::newRow("plain folder") << QString();
    QTest::newRow("folder with spaces and shell characters") << "a b;c $(x) 'd'";
}

// The program is started from the current directory, in that directory, with no argument and
// no shell in between; the game does not wait and shows nothing.
void TestDialogues::publisherProgramStartsInTheCurrentDirectory()
{
    QFETCH(QString, sousDossier);
    if (!sousDossier.isEmpty()) {
        // The game's pictures come along, so only the launch is tried.
        QVERIFY(QDir().mkpath(sousDossier + QStringLiteral("/images")));
        QVERIFY(QFile::copy(QStringLiteral("images/CANARD.bmp"),
                            sousDossier + QStringLiteral("/images/CANARD.bmp")));
        QVERIFY(QDir::setCurrent(sousDossier));
    }
    const QString dossier = QDir::currentPath();
    QFile programme(QStringLiteral("plumerac.exe"));
    QVERIFY(programme.open(QIODevice::WriteOnly));
    programme.write("#!/bin/sh\n"
                    "{ pwd -P; echo \"$#\"; } > trace.part\n"
                    "mv trace.part trace\n");
    programme.close();
    QVERIFY(programme.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner));
    ClicEditeur clic;
    QVERIFY(clic.clique());
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(QFile::exists(QStringLiteral("trace")));
    QFile trace(QStringLiteral("trace"));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QList<QByteArray> lu = trace.readAll().split('\n');
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(lu.value(0))).canonicalFilePath(),
             QFileInfo(dossier).canonicalFilePath());
    QCOMPARE(lu.value(1), QByteArray("0"));
    QVERIFY(clic.rienDeChange());
}

void TestDialogues::publisherButtonWithNothingToStartOpensAbout_data()
{
    QTest::addColumn<QString>("cas");
    QTest::newRow("no file") << "absent";
    QTest::newRow("a folder of that name") << "dossier";
    QTest::newRow("an executable that cannot start") << "illisible";
    // Handing it to the desktop's opener could start any program.
    QTest::newRow("a file that is not executable") << "non executable";
}

// Nothing to start, or a start that fails: "À propos" opens in its stead, modal, telling where
// the saved game of this folder is kept, and closes with Escape; no box, no opener, the game
// unchanged and going on.
void TestDialogues::publisherButtonWithNothingToStartOpensAbout()
{
    QFETCH(QString, cas);
    if (cas == QLatin1String("dossier")) {
        QVERIFY(QDir().mkdir(QStringLiteral("plumerac.exe")));
    } else if (cas == QLatin1String("non executable")) {
        QFile programme(QStringLiteral("plumerac.exe"));
        QVERIFY(programme.open(QIODevice::WriteOnly));
        programme.write("MZ");
    } else if (cas == QLatin1String("illisible")) {
        QFile programme(QStringLiteral("plumerac.exe"));
        QVERIFY(programme.open(QIODevice::WriteOnly));
        programme.write(QByteArray(64, '\0'));
        programme.close();
        QVERIFY(programme.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ExeOwner));
    }
    ClicEditeur clic;
    clic.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clic.w));
    clic.avant = clic.w.etat();
    clic.imageAvant = clic.w.canevas().image.copy();
    QPointer<QDialog> vu;
    QString texte;
    pendantLeDialogue(bouton(clic.w, QStringLiteral("GlimaudPlumerac")), [&](QDialog *d) {
        vu = d;
        if (auto *a = qobject_cast<TDlgAPropos *>(d))
            texte = a->Texte->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!vu);
    QVERIFY(texte.contains(QDir::current().absoluteFilePath(QStringLiteral("vslecrit.dat"))));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(clic.rienDeChange());
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        QVERIFY(fenetre == &clic.w || !fenetre->isVisible());
    // The game goes on.
    QTest::keyClick(&clic.w, Qt::Key_Return);
    QVERIFY(!(clic.w.etat() == clic.avant));
}

QTEST_MAIN(TestDialogues)
#include "tst_dialogues.moc"
