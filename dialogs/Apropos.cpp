#include "dialogs/Apropos.h"

#include "controls/Fenetres.h"
#include "controls/Glimaud.h"

#include <QFontMetrics>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QColor kMarine(0, 0, 128);
constexpr int kHauteurLigne = 13;
constexpr int kMarge = 2;

// Leading spaces place the text in the box.
const char *const kLignes[] = {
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

// The bold face given for the original 8-point font, narrowed if needed so that the widest
// line fits the box: lines never wrap, or the text would run under the Quit picture.
QFont policeDuTexte(const QStringList &lignes, int largeur, int zoom)
{
    QFont police = policeDialogues(zoom);
    police.setBold(true);
    const LimitesPolice limites{.etirementMini = 70, .tailleMini = 6 * zoom};
    return policeQuiTient(police, limites, [&](const QFont &f) {
        const QFontMetrics m(f);
        int plusLarge = 0;
        for (const QString &ligne : lignes)
            plusLarge = std::max(plusLarge, m.horizontalAdvance(ligne));
        return plusLarge <= largeur;
    });
}

} // namespace

TOKBottomDlgLogo::TOKBottomDlgLogo(QWidget *proprietaire)
    : DialogueJeu(proprietaire, "OKBottomDlgLogo", QStringLiteral("La règle du jeu"),
                  {kLargeurClient, kHauteurClient})
{
    // One pixel wider and taller than the client area, as laid out for the original border.
    Memo1 = place(new QTextEdit(this), "Memo1", {0, 0, kLargeurClient + 1, kHauteurClient + 1});
    Memo1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setAcceptRichText(false);
    Memo1->setReadOnly(true);
    // Selected with the mouse only: selecting from the keyboard would show a blinking caret in
    // a text that cannot be changed.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette couleurs = Memo1->palette();
    couleurs.setColor(QPalette::Base, kMarine);
    couleurs.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(couleurs);

    const int zoom = Zoom::de(this);
    const QStringList texte = lignesUtf8(kLignes);
    const int largeurTexte = Memo1->width() - 2 * Memo1->frameWidth() - (2 * kMarge + 1) * zoom;
    Memo1->setFont(policeDuTexte(texte, largeurTexte, zoom));
    Memo1->document()->setDocumentMargin(kMarge * zoom);
    Memo1->setPlainText(texte.join(QLatin1Char('\n')));
    QTextCursor tout(Memo1->document());
    tout.select(QTextCursor::Document);
    QTextBlockFormat interligne;
    interligne.setLineHeight(kHauteurLigne * zoom, QTextBlockFormat::FixedHeight);
    tout.mergeBlockFormat(interligne);
    Memo1->setTextCursor(QTextCursor(Memo1->document()));

    // Created after the text, so it is drawn above the text's lower right corner.
    Glimaud2 = place(creeGlimaud(this, Dessin::Quitter), "Glimaud2", {364, 310, 36, 36});
    connect(Glimaud2, &TGlimaud::OnClick, this, &TOKBottomDlgLogo::QuitteAproposdeMorbalin);
}

void TOKBottomDlgLogo::QuitteAproposdeMorbalin()
{
    close();
}
