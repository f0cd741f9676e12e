#pragma once

#include "app/Garde.h"
#include "game/FichierParametres.h"
#include "game/Jeu.h"
#include "game/Tour.h"
#include "game/Tstade.h"
#include "settings/ReglageLettres.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClavierEcran;
class Felicitation;
class TGlimaud;
class Tmonimage;

// The main window: the play area, the seven buttons, and the handlers that drive the game.
class TCadreGeneral : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLargeurClient = 331;
    static constexpr int kHauteurClient = 291;
    // The client area at zoom 1: the game, and under it the letters on the screen, if any.
    static QSize tailleClient(LettresEcran lettres);
    // Full screen with the letters on the screen: the game keeps the zoom it has without them,
    // or one step less, and the panel has a zoom of its own, under the game or beside it, at
    // which a key is at least kLargeurToucheMin screen pixels wide (15 mm at 96 dpi). The
    // places are in the screen's pixels; none where no such layout fits.
    struct PlanPleinEcran {
        int zoomJeu = 1;
        int zoomPanneau = 1;
        QPoint origineJeu;
        QRect panneau;
        bool operator==(const PlanPleinEcran &) const = default;
    };
    static constexpr int kLargeurToucheMin = 57;
    static std::optional<PlanPleinEcran> planPleinEcran(QSize ecran, LettresEcran lettres);

    // The game is kept where the keeper says, which also beeps and ends the run; the keeper
    // must outlive the window. The window opens at the zoom given (see setZoom), an error box
    // of its start included.
    explicit TCadreGeneral(Garde &garde, int zoom = 1, QWidget *parent = nullptr);
    // The game in "vslecrit.dat"; the beep and the end are the system's unless others are
    // given.
    explicit TCadreGeneral(QWidget *parent = nullptr, std::function<void()> autreBip = {},
                           std::function<void()> autreFin = {}, int zoom = 1);
    ~TCadreGeneral() override;

    // Opens the parents' notebook, asked for from the parameters dialog; none when not given.
    std::function<void()> ouvreCarnet;
    // At school the notebook is the class's, the teacher's.
    bool carnetDeClasse = false;
    // Takes up the game that lecture reads into a fresh state (false beeps), as at the start:
    // another child's game, with their options when given (otherwise those in force).
    void reprendsPartie(const std::function<bool(EtatJeu &)> &lecture,
                        const std::optional<ReglagesEnfant> &options = std::nullopt);
    // Whether a saved word index names a word in play now (a catalogue or an added word).
    MotExiste motExiste() const
    {
        return [this](int32_t i) { return m_jeu.regles().motExiste(i); };
    }
    // Reads "./vslecrit.dat" into the state, against the words in play.
    bool litFichierPartie(EtatJeu &e) const
    {
        return litFichierParametres(e, QStringLiteral("vslecrit.dat"), motExiste());
    }
    // The draw's generator is re-seeded from this source at each new word (tests: a fixed one).
    void setSourceGraine(std::function<uint32_t()> source) { m_jeu.setSourceGraine(std::move(source)); }

    // The voice: says a name (Windows-1252 bytes), is held silent while a dialog is shown,
    // and is switched on or off by the parameters dialog. Silent when not given.
    std::function<void(const QByteArray &)> dire;
    std::function<void(bool)> suspendParole;
    std::function<void(bool)> activeParole;
    // Whether the voice found no sound device, which the parameters dialog then says.
    std::function<bool()> sansSon;
    // The child's switches of the voice, as the game has them.
    bool direLesMots() const { return m_jeu.reglages().direLesMots; }
    bool direLesLettres() const { return m_jeu.reglages().direLesLettres; }

    // The window's zoom (1 or more, no larger than its screen), kept for when it is not full
    // screen. At zoom 1 it stands at its own place; larger, it is centred on its screen.
    void setZoom(int zoom);
    int zoomFenetre() const { return m_zoomFenetre; }
    // Full screen: the game at the largest zoom that fits, centred on a blue field; F11 turns
    // it on and off. Where the desktop does not put windows full screen (no window manager),
    // the window covers the screen itself, with no frame.
    void setPleinEcran(bool plein);
    // Whether the desktop puts the window full screen; tests stand in for a desktop without.
    std::function<bool()> bureauPleinEcran;
    bool pleinEcran() const { return m_pleinEcran; }
    // "Lettres à l'écran", as the child's options have it: the window grows by the panel's
    // height, or is the game alone.
    LettresEcran lettresEcran() const { return m_lettresEcran; }
    // The panel, while there is one.
    ClavierEcran *clavierEcran() const { return Clavier; }

    const EtatJeu &etat() const { return m_jeu.etat(); }
    const Canevas &canevas() const { return m_canevas; }
    const Jeu &jeu() const { return m_jeu; }

    // Handlers of the buttons and of typed characters.
    void AproposdeMorbalin();
    void QuitterMorbalin();
    void AfficheAide();
    void AproposPlumerac();
    void param();
    // The game's commands: each plays its turn and answers it (the word said, the error box).
    void Play(char touche);
    void Jeu_Suivant();
    void Reponse();
    // A praise follows the turn: the play area shows it for a moment.
    void felicite();
    // A new word drawn for the settings of the moment, answered as a turn.
    void NouveauMot();
    // The game's other commands, each answered as a turn: the settings an adult chose (kept
    // as the child's), the first start's age, the added words and the child's list.
    void changeReglages(const ReglagesEnfant &reglages);
    // Another child's options for the game in play, as they were kept (not kept again).
    void changeOptions(const ReglagesEnfant &options);
    void accueille(const ReglagesAge &age);
    void changeMotsAjoutes(QList<MotAjouteJeu> mots);
    void changeListe(QList<int> liste);
    // Typed characters as Windows-1252 bytes, from the keyboard or the letters on the screen:
    // one turn a byte.
    void joue(const QByteArray &octets);

    QVariant inputMethodQuery(Qt::InputMethodQuery requete) const override;

signals:
    // Every turn the game played, once the window has answered it.
    void tourJoue(const Tour &tour);
    // Quit kept the game (or could not): the run ends next.
    void quitte();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    TCadreGeneral(std::unique_ptr<Garde> propre, Garde *garde, int zoom, QWidget *parent);
    void creeBoutons();
    // The play area and the start's game, with the child's options as kept.
    void FormCreate(const ReglagesEnfant &options);
    void Init(const ReglagesEnfant &options);
    void videAire();
    // What the window does with a turn: a saved game that could not be read beeps, new
    // options reach the voice and the letters on the screen, the new or finished word is said,
    // the picture that could not be read is shown in the error box; then the turn is told to
    // whoever listens.
    void repond(const Tour &tour);
    void setLettresEcran(LettresEcran lettres);
    void signaleErreur(const QString &message);
    // Says that the game could not be kept; true when the adult quits all the same.
    bool quitteSansGarder();
    // Runs a modal dialog with the voice held silent.
    template <typename F> void enSilence(F &&dialogue);
    void ditLeMot();
    // Gives the controls and the hints their places and sizes for the zoom of the moment.
    void metAuZoom();

    // The keeper made for the window when none was given.
    std::unique_ptr<Garde> m_gardePropre;
    Garde *m_garde;
    LettresEcran m_lettresEcran;
    int m_zoomFenetre = 1;
    // The zoom last asked for: a taller window may have had to take a smaller one.
    int m_zoomDemande = 1;
    bool m_pleinEcran = false;
    // The panel stands at a zoom and a place of its own, beside or under the game.
    bool m_panneauAPart = false;
    // Full screen was made by the window itself, and is undone by it.
    bool m_pleinEcranSansBureau = false;
    Qt::WindowFlags m_drapeauxFenetre;
    // Where the window stood before it filled the screen.
    QRect m_endroitFenetre;
    // Where the game's (0, 0) stands in the window.
    QPoint m_origine;
    Canevas m_canevas;
    Jeu m_jeu;

    TGlimaud *GlimaudLogo = nullptr;
    TGlimaud *GlimaudAide = nullptr;
    TGlimaud *GlimaudQuitter = nullptr;
    TGlimaud *GlimaudOutils = nullptr;
    TGlimaud *GlimaudPlumerac = nullptr;
    TGlimaud *GlimaudOK = nullptr;
    TGlimaud *GlimaudAnnul = nullptr;
    Tmonimage *ImageJeu = nullptr;
    ClavierEcran *Clavier = nullptr;
    Felicitation *Bravo = nullptr;
};
