#include "app/General.h"

#include "app/Clavier.h"
#include "app/ImagesBoutons.h"
#include "app/StyleVistalou.h"
#include "app/Tmonimage.h"
#include "assets/XpmEmbarques.h"
#include "controls/Glimaud.h"
#include "dialogs/Aide.h"
#include "dialogs/Apropos.h"
#include "dialogs/Plumerac.h"
#include "settings/FichierParametres.h"
#include "settings/Outils.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <exception>

namespace {

const QString kTitre = QStringLiteral("Vistalou ?");
const QColor kBleu(0, 0, 255);
const QColor kAqua(0, 255, 255);

} // namespace

TCadreGeneral::TCadreGeneral(QWidget *parent, std::function<void()> autreBip)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      bip(autreBip ? std::move(autreBip) : std::function<void()>(&QApplication::beep)),
      m_jeu(m_etat, m_canevas, [this] {
          if (ImageJeu)
              ImageJeu->update();
      })
{
    setObjectName(QStringLiteral("CadreGeneral"));
    setWindowTitle(kTitre);
    setWindowIcon(QIcon(QPixmap::fromImage(imageEmbarquee("icon/vistalou.xpm"))));
    setFixedSize(kLargeurClient, kHauteurClient);
    move(301, 130);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, kBleu);
    setPalette(fond);
    setAutoFillBackground(true);
    // With no control that takes the focus, every typed character comes to the window.
    setFocusPolicy(Qt::StrongFocus);

    creeBoutons();
    protege([this] { FormCreate(); });
}

TCadreGeneral::~TCadreGeneral() = default;

void TCadreGeneral::creeBoutons()
{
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
        auto *bouton = new TGlimaud(this);
        bouton->setObjectName(QLatin1String(p.nom));
        bouton->setGeometry(QRect(QPoint(p.x, p.y), tailleDessin(p.dessin)));
        bouton->setBitmapUp(imageBouton(p.dessin, false));
        bouton->setBitmapDown(imageBouton(p.dessin, true));
        bouton->setHint(QString::fromUtf8(p.hint));
        const auto clic = p.clic;
        connect(bouton, &TGlimaud::OnClick, this, [this, clic] { (this->*clic)(); });
        this->*(p.champ) = bouton;
    }
}

void TCadreGeneral::FormCreate()
{
    // The hint delay is the style's tooltip wake-up delay; install it once per application.
    if (!qobject_cast<StyleVistalou *>(QApplication::style()))
        QApplication::setStyle(new StyleVistalou);

    ImageJeu = new Tmonimage(m_canevas.image, this);
    ImageJeu->setObjectName(QStringLiteral("ImageJeu"));
    ImageJeu->setGeometry(0, 0, Canevas::kLargeur, Canevas::kHauteur);

    m_canevas.image = QImage(Canevas::kLargeur, Canevas::kHauteur, QImage::Format_RGB32);
    m_canevas.stylo = kBleu;
    m_canevas.pinceau = kAqua;
    {
        QPainter p(&m_canevas.image);
        p.fillRect(m_canevas.image.rect(), m_canevas.pinceau);
        p.setPen(m_canevas.stylo);
        p.drawRect(0, 0, Canevas::kLargeur - 1, Canevas::kHauteur - 1);
    }

    // The play area is drawn beneath every button.
    ImageJeu->lower();
    ImageJeu->show();

    for (TGlimaud *b : {GlimaudLogo, GlimaudAide, GlimaudQuitter, GlimaudOutils, GlimaudPlumerac,
                        GlimaudOK, GlimaudAnnul})
        b->setShowHint(true);

    Init();
}

void TCadreGeneral::Init()
{
    m_etat.Init();
    if (!litFichierParametres(m_etat))
        bip();
    m_canevas.facePolice = QStringLiteral("MS Sans Serif");
    m_canevas.hauteurPolice = 10;
    m_canevas.couleurPolice = kBleu;
    m_jeu.MiseAJourImage();
    m_etat.NumMotPrecedent = m_etat.NumMot;
    m_jeu.MiseAJourNom(Jeu::kRedessine);
}

template <typename F> void TCadreGeneral::protege(F &&handler)
{
    try {
        handler();
    } catch (const ErreurJeu &e) {
        signaleErreur(e.message());
    } catch (const std::exception &e) {
        signaleErreur(QString::fromLocal8Bit(e.what()));
    }
}

void TCadreGeneral::signaleErreur(const QString &message)
{
    QMessageBox boite(QMessageBox::Critical, kTitre, message, QMessageBox::Ok, this);
    boite.setObjectName(QStringLiteral("BoiteErreur"));
    boite.exec();
}

void TCadreGeneral::keyPressEvent(QKeyEvent *e)
{
    const QByteArray octets = octetsTapes(*e);
    if (octets.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    for (char octet : octets) {
        char touche = octet;
        Play(touche);
    }
}

void TCadreGeneral::Play(char &touche)
{
    protege([&] { m_jeu.Play(touche); });
}

void TCadreGeneral::Jeu_Suivant()
{
    protege([this] { m_jeu.Jeu_Suivant(); });
}

void TCadreGeneral::Reponse()
{
    protege([this] { m_jeu.Reponse(); });
}

void TCadreGeneral::QuitterMorbalin()
{
    if (!ecritFichierParametres(m_etat))
        bip();
    // Ends the event loop at once: no window gets a chance to refuse.
    QCoreApplication::exit(0);
}

void TCadreGeneral::AproposdeMorbalin()
{
    // A new dialog each time, so it always opens at its first line; released once closed.
    auto *dialogue = new TOKBottomDlgLogo(this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->exec();
}

void TCadreGeneral::AfficheAide()
{
    auto *dialogue = new TOKBottomDlgAide(this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->exec();
}

void TCadreGeneral::AproposPlumerac()
{
    lancePlumerac();
}

void TCadreGeneral::param()
{
    protege([this] {
        TOKBottomDlgParam::montre(this, m_etat);
        if (m_etat.ParamValides) {
            m_jeu.Efface();
            m_jeu.MiseAJourNom(char(Jeu::kRedessine));
        }
    });
}
