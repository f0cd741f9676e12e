/*
 * Builds the game's window and turns input into moves. Keys, composed text, buttons and the letter
 * panel end in a call to m_jeu, whose returned Tour goes through repond, which beeps, applies
 * options, speaks, reports errors and then emits tourJoue for the listeners. The keeper m_garde
 * supplies the options at the start, stores new ones and saves the game on quitting. Size follows
 * a second path: setZoom, setPleinEcran and setLettresEcran update the shared zoom and panel
 * fields, then metAuZoom lays out the window from them.
 */
#include "app/General.h"

#include "app/Bureau.h"
#include "app/Clavier.h"
#include "app/ClavierEcran.h"
#include "app/Felicitation.h"
#include "app/Tmonimage.h"
#include "assets/XpmEmbarques.h"
#include "controls/BoiteMessage.h"
#include "controls/Fenetres.h"
#include "controls/Glimaud.h"
#include "dialogs/AProposJeu.h"
#include "dialogs/Aide.h"
#include "dialogs/Apropos.h"
#include "dialogs/Plumerac.h"
#include "game/FichierParametres.h"
#include "settings/Outils.h"
#include "voix/ReglageParole.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

const QString kTitre = QStringLiteral("Vistalou ?");
// Where the window stands at zoom 1.
const QPoint kEndroit(301, 130);

// The platform's font for hints, before any zoom.
const QFont &policeBulles()
{
    // Read once, before metAuZoom first replaces the tooltip font; reading it again would pile up
    // the zooms. From 9 points, zoom 2 gives 18, and zoom 3 must then give 27, not 54.
    static const QFont police = QToolTip::font();
    return police;
}

QFont agrandie(QFont police, int zoom)
{
    // Qt gives a point size of -1 for a font set in pixels, so such a font is enlarged through its
    // pixel size.
    if (police.pointSizeF() > 0)
        police.setPointSizeF(police.pointSizeF() * zoom);
    else
        police.setPixelSize(police.pixelSize() * zoom);
    return police;
}

} // namespace

TCadreGeneral::TCadreGeneral(QWidget *parent, std::function<void()> autreBip,
                             std::function<void()> autreFin, int zoom)
    : TCadreGeneral(std::make_unique<GardeFichier>(std::move(autreBip), std::move(autreFin)),
                    nullptr, zoom, parent)
{
}

TCadreGeneral::TCadreGeneral(Garde &garde, int zoom, QWidget *parent)
    : TCadreGeneral(nullptr, &garde, zoom, parent)
{
}

// The public constructors come here with either a keeper to own or one to borrow. m_garde may
// point into m_gardePropre, so the class must declare m_gardePropre first: members are initialised
// in declaration order.
TCadreGeneral::TCadreGeneral(std::unique_ptr<Garde> propre, Garde *garde, int zoom,
                             QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      bureauPleinEcran(&bureauMetEnPleinEcran),
      m_gardePropre(std::move(propre)),
      m_garde(garde ? garde : m_gardePropre.get()),
      m_lettresEcran(LettresEcran::Non),
      m_jeu(m_canevas, [this](const QRect &zone) {
          if (ImageJeu)
              ImageJeu->repeint(zone);
      })
{
    setObjectName(QStringLiteral("CadreGeneral"));
    setWindowTitle(kTitre);
    setWindowIcon(QIcon(QPixmap::fromImage(imageEmbarquee("icon/vistalou.xpm"))));
    // Read once: the window's height and the start's game take them.
    const ReglagesEnfant options = m_garde->options();
    // Set before setZoom, which reads it through tailleClient to leave room for the panel.
    m_lettresEcran = LettresEcran(options.lettresEcran);
    setZoom(zoom);
    colorieFond(this, Couleurs::kBleu);
    // With no control that takes the focus, every typed character comes to the window.
    setFocusPolicy(Qt::StrongFocus);
    // Dead keys and compose sequences arrive composed only at a widget that takes input
    // method text; the window itself does, so that no control needs the focus.
    setAttribute(Qt::WA_InputMethodEnabled);

    creeBoutons();
    FormCreate(options);
    // The window took the panel's height from the start; the panel comes once the first word
    // is laid out.
    const LettresEcran lettres = std::exchange(m_lettresEcran, LettresEcran::Non);
    // The field is Non again at this point; with the chosen form still in it, setLettresEcran
    // would see no change and return before making the panel.
    setLettresEcran(lettres);
}

TCadreGeneral::~TCadreGeneral() = default;

QSize TCadreGeneral::tailleClient(LettresEcran lettres)
{
    return {kLargeurClient, kHauteurClient + ClavierEcran::hauteur(lettres)};
}

// Places the game and the letter panel on a full screen, each at its own whole zoom, with the keys
// at least kLargeurToucheMin wide. The largest game zoom is tried first, then one less; under the
// game is preferred to beside it. Without a result, metAuZoom scales both as one block.
std::optional<TCadreGeneral::PlanPleinEcran> TCadreGeneral::planPleinEcran(QSize ecran,
                                                                           LettresEcran lettres)
{
    const QSize jeu(kLargeurClient, kHauteurClient);
    const QSize panneau(kLargeurClient, ClavierEcran::hauteur(lettres));
    const int touche = ClavierEcran::largeurTouche(lettres);
    if (panneau.height() <= 0 || touche <= 0)
        return std::nullopt;
    // Rounded up, so that the keys reach the minimum: for a key 20 wide and a minimum of 50, (50 +
    // 19) / 20 = 3, where plain division would give 2 and keys of 40.
    const int zoomMin = (kLargeurToucheMin + touche - 1) / touche;
    const int sansPanneau = Zoom::quiTient(ecran, jeu);
    // Gives up at most one step of the game's zoom for the panel: from 4, it tries 4 then 3; from
    // 1, just 1.
    for (int zoomJeu = sansPanneau; zoomJeu >= std::max(1, sansPanneau - 1); --zoomJeu) {
        const QSize grand = jeu * zoomJeu;
        // Under the game, else beside it; the keys no larger than they need be beside a small
        // game.
        const int dessous = std::min(ecran.width() / panneau.width(),
                                     (ecran.height() - grand.height()) / panneau.height());
        // Whole zooms again: a strip beside the game narrower than one panel gives 0 and is
        // refused below.
        const int aCote = std::min((ecran.width() - grand.width()) / panneau.width(),
                                   ecran.height() / panneau.height());
        const bool sous = dessous >= zoomMin;
        if (!sous && aCote < zoomMin)
            continue;
        PlanPleinEcran plan;
        plan.zoomJeu = zoomJeu;
        // The panel follows the game's zoom, raised to the minimum and held to the room there is.
        // With a minimum of 3 and room for 5, a game at 2 gets a panel at 3, and a game at 4 gets
        // one at 4.
        plan.zoomPanneau = std::min(sous ? dessous : aCote, std::max(zoomJeu, zoomMin));
        const QSize p = panneau * plan.zoomPanneau;
        const QSize tout = sous ? QSize(std::max(grand.width(), p.width()), grand.height() + p.height())
                                : QSize(grand.width() + p.width(), std::max(grand.height(), p.height()));
        // The game and panel are centred on the screen as one block, then the smaller of the two
        // is centred along the side they share.
        const QPoint coin((ecran.width() - tout.width()) / 2, (ecran.height() - tout.height()) / 2);
        if (sous) {
            plan.origineJeu = coin + QPoint((tout.width() - grand.width()) / 2, 0);
            plan.panneau = QRect(coin + QPoint((tout.width() - p.width()) / 2, grand.height()), p);
        } else {
            plan.origineJeu = coin + QPoint(0, (tout.height() - grand.height()) / 2);
            plan.panneau = QRect(coin + QPoint(grand.width(), (tout.height() - p.height()) / 2), p);
        }
        return plan;
    }
    return std::nullopt;
}

// Changes the form of the letter panel, making it on first use and hiding it for Non. The field is
// updated before the layout calls at the end, since they take the window's height from it.
void TCadreGeneral::setLettresEcran(LettresEcran lettres)
{
    if (lettres == m_lettresEcran)
        return;
    m_lettresEcran = lettres;
    if (!Clavier && lettres != LettresEcran::Non) {
        // Made when first asked for: the window without it starts as it always did.
        Clavier = new ClavierEcran(m_jeu.etat(), lettres, this);
        connect(Clavier, &ClavierEcran::tape, this, &TCadreGeneral::joue);
        connect(Clavier, &ClavierEcran::reponse, this, &TCadreGeneral::Reponse);
        connect(Clavier, &ClavierEcran::suite, this, &TCadreGeneral::Jeu_Suivant);
        // When repond is what creates the panel, this connection exists before repond emits
        // tourJoue, so the new panel also follows that turn.
        connect(this, &TCadreGeneral::tourJoue, Clavier, &ClavierEcran::suitTour);
    }
    if (Clavier) {
        Clavier->setForme(lettres);
        // Placed again at each change, because the height depends on the form.
        place(Clavier, "ClavierEcran",
              {0, kHauteurClient, kLargeurClient, ClavierEcran::hauteur(lettres)});
        Clavier->setVisible(lettres != LettresEcran::Non);
    }
    // Full screen keeps its size and is just laid out again. A window starts over from the zoom
    // asked for, not the one in use: if 3 was asked and the panel forced 2, removing the panel can
    // bring 3 back.
    if (m_pleinEcran)
        metAuZoom();
    else
        setZoom(m_zoomDemande);
}

void TCadreGeneral::creeBoutons()
{
    // One row ties together the field to fill, the object's name, its place at zoom 1, its
    // picture, its hint and the method a click runs; the member pointers let a single loop create
    // and connect the buttons.
    struct Place {
        TGlimaud *TCadreGeneral::*champ;
        const char *nom;
        int x, y;
        Dessin dessin;
        const char *hint;
        void (TCadreGeneral::*clic)();
    };
    // The buttons in the order the window declares them; the play area lies beneath them all.
    static const Place kPlaces[] = {
        {&TCadreGeneral::GlimaudLogo, "GlimaudLogo", 0, 255, Dessin::Logo,
         "A propos de Vistalou ?", &TCadreGeneral::AproposdeMorbalin},
        {&TCadreGeneral::GlimaudAide, "GlimaudAide", 197, 255, Dessin::Aide, "L'aide",
         &TCadreGeneral::AfficheAide},
        {&TCadreGeneral::GlimaudQuitter, "GlimaudQuitter", 98, 255, Dessin::Quitter, "Quitter",
         &TCadreGeneral::QuitterMorbalin},
        {&TCadreGeneral::GlimaudOutils, "GlimaudOutils", 134, 255, Dessin::Outils,
         "Les paramètres", &TCadreGeneral::param},
        {&TCadreGeneral::GlimaudPlumerac, "GlimaudPlumerac", 233, 255, Dessin::Plumerac,
         "A propos de Plumerac", &TCadreGeneral::AproposPlumerac},
        {&TCadreGeneral::GlimaudOK, "GlimaudOK", 293, 217, Dessin::Ok, "Suite",
         &TCadreGeneral::Jeu_Suivant},
        {&TCadreGeneral::GlimaudAnnul, "GlimaudAnnul", 2, 217, Dessin::Annul, "Réponse",
         &TCadreGeneral::Reponse},
    };
    for (const Place &p : kPlaces) {
        auto *bouton = place(creeGlimaud(this, p.dessin), p.nom,
                             QRect(QPoint(p.x, p.y), tailleDessin(p.dessin)));
        bouton->setHint(QString::fromUtf8(p.hint));
        // Copied so that the lambda, which outlives the loop, holds the method pointer itself and
        // not a reference to the loop's variable.
        const auto clic = p.clic;
        connect(bouton, &TGlimaud::OnClick, this, [this, clic] { (this->*clic)(); });
        this->*(p.champ) = bouton;
    }
}

void TCadreGeneral::FormCreate(const ReglagesEnfant &options)
{
    // Made after the buttons, this widget would stand above them as the newest child, hence the
    // lower() further down.
    ImageJeu = place(new Tmonimage(m_canevas.image, this), "ImageJeu",
                     {0, 0, Canevas::kLargeur, Canevas::kHauteur});

    // The image needs its pixels before videAire, since a QPainter cannot draw on a null image.
    m_canevas.image = QImage(Canevas::kLargeur, Canevas::kHauteur, QImage::Format_RGB32);
    videAire();

    // A press on the picture says its word again.
    connect(ImageJeu, &Tmonimage::appuye, this, &TCadreGeneral::ditLeMot);

    // The play area is drawn beneath every button.
    ImageJeu->lower();
    ImageJeu->show();

    for (TGlimaud *b : {GlimaudLogo, GlimaudAide, GlimaudQuitter, GlimaudOutils, GlimaudPlumerac,
                        GlimaudOK, GlimaudAnnul})
        b->setShowHint(true);

    // Comes last: taking up the game can draw, speak and report an error, which needs the canvas
    // and widgets in place.
    Init(options);
}

void TCadreGeneral::videAire()
{
    m_canevas.stylo = Couleurs::kBleu;
    m_canevas.pinceau = Couleurs::kAqua;
    QPainter p(&m_canevas.image);
    p.fillRect(m_canevas.image.rect(), m_canevas.pinceau);
    p.setPen(m_canevas.stylo);
    // A one-pixel pen draws an outline one pixel larger than its rectangle: for an image 320 wide,
    // a width of 319 puts the right edge on column 319, the last one.
    p.drawRect(0, 0, Canevas::kLargeur - 1, Canevas::kHauteur - 1);
}

void TCadreGeneral::Init(const ReglagesEnfant &options)
{
    reprendsPartie([this](EtatJeu &e) { return litFichierPartie(e); }, options);
}

// Reads a game into a freshly initialised state, so whatever the reader leaves untouched keeps its
// starting value. The reader runs before this returns and may capture its caller's locals by
// reference. Without options, those in force stay.
void TCadreGeneral::reprendsPartie(const std::function<bool(EtatJeu &)> &lecture,
                                   const std::optional<ReglagesEnfant> &options)
{
    EtatJeu partie;
    partie.Init();
    const bool lue = lecture(partie);
    repond(m_jeu.reprendsPartie(partie, lue, options.value_or(m_jeu.reglages())));
}

// Carries out what a turn asks for. The order matters: the options come before the word, so that a
// child's own voice switch decides whether their first word is spoken.
void TCadreGeneral::repond(const Tour &tour)
{
    if (tour.partieIllisible)
        m_garde->bip();
    if (tour.reglagesChanges || tour.partieReprise) {
        const ReglagesEnfant options = m_jeu.reglages();
        if (activeParole)
            activeParole(options.direLesMots);
        setLettresEcran(LettresEcran(options.lettresEcran));
    }
    if (tour.nouveauMot || tour.motComplet())
        ditLeMot();
    if (tour.imageIllisible)
        signaleErreur(tour.imageIllisible->message);
    // Emitted after the error box, if there was one, has closed: listeners get the turn once its
    // effects are done.
    emit tourJoue(tour);
}

template <typename F> void TCadreGeneral::enSilence(F &&dialogue)
{
    // The voice speaks again however the dialog ends, an error included.
    struct Silence {
        const std::function<void(bool)> &suspend;
        explicit Silence(const std::function<void(bool)> &s) : suspend(s)
        {
            if (suspend)
                suspend(true);
        }
        ~Silence()
        {
            if (suspend)
                suspend(false);
        }
    } silence(suspendParole);
    dialogue();
}

// Stays silent without a voice or while a modal dialog is up, so a word does not speak over a box.
void TCadreGeneral::ditLeMot()
{
    if (dire && !QApplication::activeModalWidget())
        dire(m_jeu.etat().Nom);
}

void TCadreGeneral::setZoom(int zoom)
{
    // A window larger than its screen shows nothing more, and its pixels are memory.
    const QScreen *ecran = screen();
    // Zero or a negative zoom becomes 1. The zoom asked for is kept apart from the one that fits,
    // so it can be tried again when the window's height changes.
    m_zoomDemande = std::max(zoom, 1);
    m_zoomFenetre = ecran ? Zoom::quiTient(ecran->geometry().size(), tailleClient(m_lettresEcran),
                                           m_zoomDemande)
                          : m_zoomDemande;
    // In full screen the zoom is just noted; setPleinEcran uses it to size the window on the way
    // back.
    if (m_pleinEcran)
        return;
    setFixedSize(tailleClient(m_lettresEcran) * m_zoomFenetre);
    metAuZoom();
    if (m_zoomFenetre == 1) {
        move(kEndroit);
    } else if (const QScreen *ecran = screen()) {
        centreSurEcran(this, ecran);
    }
}

// Enters or leaves full screen, through the desktop when it handles that, else by a frameless
// window. The flag is set before the geometry changes, so that resizeEvent already lays out for
// the new mode.
void TCadreGeneral::setPleinEcran(bool plein)
{
    if (plein == m_pleinEcran)
        return;
    m_pleinEcran = plein;
    if (plein) {
        m_endroitFenetre = geometry();
        // setFixedSize had made the minimum and maximum equal; unless both are lifted, the window
        // could not grow.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_pleinEcranSansBureau = !bureauPleinEcran();
        if (m_pleinEcranSansBureau) {
            // Nobody else would: the window takes the whole screen, with no frame. The title
            // bar's hints go too, or Qt would keep the frame for them.
            const QRect ecranEntier = screen() ? screen()->geometry() : geometry();
            m_drapeauxFenetre = windowFlags();
            setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            setGeometry(ecranEntier);
            // Changing the window flags hides a window in Qt, so it has to be shown again, here
            // and on the way back.
            show();
            raise();
            activateWindow();
        } else {
            showFullScreen();
        }
    } else if (m_pleinEcranSansBureau) {
        setWindowFlags(m_drapeauxFenetre);
        setFixedSize(tailleClient(m_lettresEcran) * m_zoomFenetre);
        setGeometry(m_endroitFenetre);
        show();
        activateWindow();
    } else {
        showNormal();
        setFixedSize(tailleClient(m_lettresEcran) * m_zoomFenetre);
        setGeometry(m_endroitFenetre);
    }
    // Needed on leaving as well: resizeEvent does nothing once the flag is off, so this call
    // brings back the window's zoom and origin.
    metAuZoom();
}

// Applies the zoom and origin that suit the current mode: game and panel apart when planPleinEcran
// finds room, otherwise one block, centred in full screen and at the corner in a window.
void TCadreGeneral::metAuZoom()
{
    int zoom = m_zoomFenetre;
    QPoint origine;
    const std::optional<PlanPleinEcran> plan =
        m_pleinEcran && Clavier && m_lettresEcran != LettresEcran::Non
        ? planPleinEcran(size(), m_lettresEcran)
        : std::nullopt;
    if (Clavier)
        Zoom::zoomPropre(Clavier, plan ? plan->zoomPanneau : 0);
    // Remembers whether the previous layout had the panel apart, which the early return below must
    // know.
    const bool aPart = std::exchange(m_panneauAPart, plan.has_value());
    if (plan) {
        // The game and its letters each at their own zoom.
        m_origine = plan->origineJeu;
        Zoom::applique(this, plan->zoomJeu, plan->origineJeu);
        Clavier->setGeometry(plan->panneau);
        QToolTip::setFont(agrandie(policeBulles(), plan->zoomJeu));
        update();
        return;
    }
    if (m_pleinEcran) {
        // No bound but the screen: full screen is for keeping the child in the game.
        const QSize client = tailleClient(m_lettresEcran);
        // The margins are shared equally: a client 330 wide on a screen of 1920 at zoom 3 starts
        // at (1920 - 990) / 2 = 465.
        zoom = Zoom::quiTient(size(), client);
        origine = QPoint((width() - client.width() * zoom) / 2,
                         (height() - client.height() * zoom) / 2);
    }
    // After a layout with the panel apart, equal zoom and origin are not enough to stop here: the
    // panel still has the plan's rectangle.
    if (zoom == Zoom::de(this) && origine == m_origine && !aPart)
        return;
    m_origine = origine;
    Zoom::applique(this, zoom, origine);
    QToolTip::setFont(agrandie(policeBulles(), zoom));
    update();
}

void TCadreGeneral::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The full-screen size may arrive after setPleinEcran has returned, so the layout is done
    // again from the real size.
    if (m_pleinEcran)
        metAuZoom();
}

void TCadreGeneral::signaleErreur(const QString &message)
{
    QMessageBox boite(QMessageBox::Critical, kTitre, message, QMessageBox::Ok, this);
    boite.setObjectName(QStringLiteral("BoiteErreur"));
    zoomeBoite(boite, Zoom::de(this));
    enSilence([&boite] { boite.exec(); });
}

void TCadreGeneral::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F11 && e->modifiers() == Qt::NoModifier) {
        // A held F11 toggles once; its repeats are swallowed here and do not reach the game.
        if (!e->isAutoRepeat())
            setPleinEcran(!m_pleinEcran);
        return;
    }
    const QByteArray octets = octetsTapes(*e);
    if (octets.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    joue(octets);
}

void TCadreGeneral::inputMethodEvent(QInputMethodEvent *e)
{
    e->accept();
    joue(octetsComposes(*e));
}

QVariant TCadreGeneral::inputMethodQuery(Qt::InputMethodQuery requete) const
{
    switch (requete) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        // Letters as typed: no guessing, no automatic capitals.
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase);
    // Scaled and then moved by m_origine, because in full screen the play area does not start at
    // the window's corner.
    case Qt::ImCursorRectangle:
        // Where a composition window would open: over the letter row.
        return Zoom::agrandi({0, PlanJeu::kLigneY, kLargeurClient, Graphismes::kGlyphe.height()},
                             Zoom::de(this))
            .translated(m_origine);
    // No text is held for editing, so the input method is told of an empty text with its cursor at
    // 0.
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QWidget::inputMethodQuery(requete);
    }
}

// Plays the bytes one by one, as separate turns; an empty array, such as a composition not yet
// finished, plays nothing.
void TCadreGeneral::joue(const QByteArray &octets)
{
    for (char octet : octets)
        Play(octet);
}

void TCadreGeneral::Play(char touche)
{
    repond(m_jeu.Play(touche));
}

void TCadreGeneral::Jeu_Suivant()
{
    repond(m_jeu.Jeu_Suivant());
}

void TCadreGeneral::Reponse()
{
    repond(m_jeu.Reponse());
}

void TCadreGeneral::felicite()
{
    if (!Bravo)
        Bravo = place(new Felicitation(this), "Felicitation",
                      {0, 0, Canevas::kLargeur, Canevas::kHauteur});
    Bravo->montre();
}

void TCadreGeneral::NouveauMot()
{
    repond(m_jeu.NouveauMot());
}

// Stores the adult's choice through the keeper, then puts it into play. changeOptions skips the
// storing, for options that were read from the keeper in the first place.
void TCadreGeneral::changeReglages(const ReglagesEnfant &reglages)
{
    m_garde->gardeOptions(reglages);
    repond(m_jeu.changeReglages(reglages));
}

void TCadreGeneral::changeOptions(const ReglagesEnfant &options)
{
    repond(m_jeu.changeOptions(options));
}

void TCadreGeneral::accueille(const ReglagesAge &age)
{
    repond(m_jeu.accueille(age));
}

void TCadreGeneral::changeMotsAjoutes(QList<MotAjouteJeu> mots)
{
    repond(m_jeu.changeMotsAjoutes(std::move(mots)));
}

void TCadreGeneral::changeListe(QList<int> liste)
{
    repond(m_jeu.changeListe(std::move(liste)));
}

// Returns true to quit and lose the game. Escape is tied to the button that stays, so dismissing
// the box does not lose anything.
bool TCadreGeneral::quitteSansGarder()
{
    QMessageBox boite(QMessageBox::Warning, kTitre,
                      QStringLiteral("La partie n'a pas pu être enregistrée : le disque est "
                                     "peut-être plein, ou le dossier du jeu protégé en "
                                     "écriture."),
                      QMessageBox::NoButton, this);
    boite.setObjectName(QStringLiteral("BoitePartieNonGardee"));
    boite.setInformativeText(QStringLiteral(
        "Si vous quittez maintenant, le mot en cours et les réglages de cette partie seront "
        "perdus."));
    QPushButton *quitter =
        boite.addButton(QStringLiteral("&Quitter quand même"), QMessageBox::DestructiveRole);
    QPushButton *rester = boite.addButton(QStringLiteral("&Rester dans le jeu"),
                                          QMessageBox::RejectRole);
    quitter->setObjectName(QStringLiteral("QuitterQuandMeme"));
    rester->setObjectName(QStringLiteral("ResterDansLeJeu"));
    boite.setDefaultButton(rester);
    boite.setEscapeButton(rester);
    zoomeBoite(boite, Zoom::de(this));
    enSilence([&boite] { boite.exec(); });
    return boite.clickedButton() != rester;
}

void TCadreGeneral::QuitterMorbalin()
{
    // A game that could not be kept is said before it is lost, and the adult may stay.
    if (!m_garde->gardePartie(m_jeu.etat())) {
        m_garde->bip();
        if (!quitteSansGarder())
            return;
    }
    // Comes after the save and after the adult's last chance to stay: listeners cut the word in
    // play on this signal, which must not happen if the game goes on. The run is ended last.
    emit quitte();
    m_garde->termine();
}

void TCadreGeneral::AproposdeMorbalin()
{
    // A new dialog each time, so it always opens at its first line; released once closed.
    auto *dialogue = new TOKBottomDlgLogo(this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    enSilence([dialogue] { dialogue->exec(); });
}

void TCadreGeneral::AfficheAide()
{
    auto *dialogue = new TOKBottomDlgAide(this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    enSilence([dialogue] { dialogue->exec(); });
}

void TCadreGeneral::AproposPlumerac()
{
    if (lancePlumerac())
        return;
    // No publisher's program on this computer: what it would tell of the game, told here.
    const QString partie = QDir::current().absoluteFilePath(QStringLiteral("vslecrit.dat"));
    auto *dialogue = new TDlgAPropos(ficheDeCeJeu(partie), this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    enSilence([dialogue] { dialogue->exec(); });
}

void TCadreGeneral::param()
{
    const bool muet = sansSon && sansSon();
    bool carnet = false;
    std::optional<ReglagesEnfant> choix;
    enSilence([this, muet, &carnet, &choix] {
        // A null pointer stands for no notebook; carnet then stays false and the empty ouvreCarnet
        // is not called below.
        choix = TOKBottomDlgParam::montre(this, m_jeu.reglages(), muet,
                                          ouvreCarnet ? &carnet : nullptr, carnetDeClasse);
    });
    // Applied outside enSilence, when the dialog is closed and the voice is back, so that a new
    // word laid out by the settings can be spoken.
    if (choix)
        changeReglages(*choix);
    else
        repond(m_jeu.annuleReglages());
    // Opened once the dialog is gone: the notebook is a window of its own.
    if (carnet)
        ouvreCarnet();
}
