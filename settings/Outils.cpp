/*
 * Turns a child's settings into a modal dialog and the adult's answer back into a value. The
 * constructor makes the controls, fits the font to their captions and fills them from m_actuels;
 * the click handlers then either read them back through lus() into m_choix or clear m_choix and
 * refill them. montre() wraps the whole round for a caller and returns m_choix, empty unless the
 * choices were accepted. The layout steps depend on one another: places come before the font, and
 * the font before the rows of radio items.
 */
#include "settings/Outils.h"

#include "controls/Glimaud.h"
#include "game/FichierParametres.h"
#include "voix/ReglageParole.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// A choice of a group spans the box less this much of its frame (at zoom 1).
constexpr int kMargesItem = 10;

// Two positions, each a digit or a blank shown as a space.
const QString kMasqueTaille = QStringLiteral("00; ");

// A choice that takes a click anywhere on its control, not only on its mark and caption.
template <typename Bouton> class ChoixPleineSurface : public Bouton {
public:
    using Bouton::Bouton;

protected:
    // rect() needs this-> because the base class depends on the template parameter.
    bool hitButton(const QPoint &p) const override { return this->rect().contains(p); }
};

// A length field: reached from the keyboard, its whole content is selected so that typed
// digits replace it, as in any form (a masked field would otherwise put the cursor after it).
class ChampTaille : public QLineEdit {
public:
    explicit ChampTaille(QWidget *parent) : QLineEdit(parent) { setInputMask(kMasqueTaille); }

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        // The base handler runs first because, on a masked field reached by Tab, it moves the
        // cursor, which would drop a selection made earlier.
        QLineEdit::focusInEvent(e);
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
            || e->reason() == Qt::ShortcutFocusReason)
            selectAll();
    }
};

} // namespace

// No item is checked here: ItemIndex() answers 0 until setItemIndex() or a click selects one.
GroupeRadio::GroupeRadio(const QString &titre, const QStringList &libelles, QWidget *proprietaire)
    : QGroupBox(titre, proprietaire)
{
    auto *groupe = new QButtonGroup(this);
    groupe->setExclusive(true);
    for (const QString &texte : libelles) {
        auto *bouton = new ChoixPleineSurface<QRadioButton>(texte, this);
        groupe->addButton(bouton);
        // The group is one stop of the keyboard order, at its selected item; the arrows move
        // the selection within it.
        bouton->setFocusPolicy(Qt::ClickFocus);
        // In an exclusive group a change of selection toggles two buttons, the one left and the
        // one taken, so the Tab stop moves with the selection.
        connect(bouton, &QRadioButton::toggled, bouton, [bouton](bool coche) {
            bouton->setFocusPolicy(coche ? Qt::StrongFocus : Qt::ClickFocus);
        });
        m_items << bouton;
    }
}

int GroupeRadio::ItemIndex() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isChecked())
            return i;
    }
    return 0;
}

void GroupeRadio::setItemIndex(int index)
{
    if (m_items.isEmpty())
        return;
    // The clamp needs at least one item, hence the return above. With three items, -1 selects item
    // 0 and 7 selects item 2; the exclusive group unchecks the item selected before.
    m_items[std::clamp(index, 0, int(m_items.size()) - 1)]->setChecked(true);
}

TOKBottomDlgParam::TOKBottomDlgParam(const ReglagesEnfant &actuels, QWidget *proprietaire,
                                     bool sansSon)
    // A caption and nothing else in the title bar: no system menu, no close box.
    : DialogueJeu(proprietaire, "OKBottomDlgParam", QStringLiteral("Paramètres de Vistalou ?"),
                  {kLargeurClient, kHauteurClient}, BarreTitre::TitreSeul),
      m_actuels(actuels)
{
    // The font set here is only the starting one. ajustePolice() compares captions with control
    // widths, so it follows placeControles(); repartitItems() uses the fitted font's line height,
    // so it follows ajustePolice(). signaleSansSon() comes last because it measures a caption in
    // the final font.
    setFont(policeDialogues(Zoom::de(this)));
    colorieFond(this, Couleurs::kAqua);
    creeControles();
    placeControles();
    connect(Glimaud1, &TGlimaud::OnClick, this, &TOKBottomDlgParam::ValideParam);
    connect(Glimaud2, &TGlimaud::OnClick, this, &TOKBottomDlgParam::AnnuleParam);
    ajustePolice();
    repartitItems();
    ordonneClavier();
    remplit();
    if (sansSon)
        signaleSansSon();
}

void TOKBottomDlgParam::creeControles()
{
    // Made in the order they are drawn in (later ones above).
    Glimaud1 = creeGlimaud(this, Dessin::Ok);
    Glimaud2 = creeGlimaud(this, Dessin::Annul);
    GroupeExercices = new GroupeRadio(
        QStringLiteral("Exercices"),
        {QStringLiteral("La découverte"), QStringLiteral("Les premiers pas"),
         QStringLiteral("Petit échauffement"), QStringLiteral("Entraînement poussé"),
         QStringLiteral("Les exercices notés"), QStringLiteral("Le défi : 5 à la suite !")},
        this);
    GroupeCaract = new GroupeRadio(QStringLiteral("Caractères"),
                                   {QStringLiteral("Minuscules attachées"),
                                    QStringLiteral("Minuscules d'imprimerie"),
                                    QStringLiteral("Majuscules")},
                                   this);
    GroupeOptions = new QGroupBox(QStringLiteral("Options"), this);
    BoxAccents =
        new ChoixPleineSurface<QCheckBox>(QStringLiteral("Mots accentués admis"), GroupeOptions);
    BoxTraits =
        new ChoixPleineSurface<QCheckBox>(QStringLiteral("Traits apparents"), GroupeOptions);
    BoxParole =
        new ChoixPleineSurface<QCheckBox>(QStringLiteral("Dire les mots"), GroupeOptions);
    BoxLettres =
        new ChoixPleineSurface<QCheckBox>(QStringLiteral("Dire les lettres"), GroupeOptions);
    // This follows later clicks only; remplit() sets the first state itself.
    connect(BoxParole, &QCheckBox::toggled, BoxLettres, &QWidget::setEnabled);
    MaskMini = new ChampTaille(GroupeOptions);
    Label3 = new QLabel(QStringLiteral("Taille minimum (1 ou +)"), GroupeOptions);
    MaskMaxi = new ChampTaille(GroupeOptions);
    Label4 = new QLabel(QStringLiteral("Taille maximum (21 ou -)"), GroupeOptions);
    // In the order of LettresEcran.
    LabelLettres = new QLabel(QStringLiteral("Lettres à l'écran"), this);
    ListeLettres = new QComboBox(this);
    ListeLettres->addItems({QStringLiteral("non"), QStringLiteral("toutes les lettres"),
                            QStringLiteral("quelques lettres")});
    LabelLettres->setBuddy(ListeLettres);
}

void TOKBottomDlgParam::placeControles()
{
    // Rectangles are given at zoom 1. The lowest control, ListeLettres, ends at 261 + 21 = 282 of
    // the 286 in kHauteurClient, so another row below it needs a taller dialog.
    struct Place {
        QWidget *controle;
        const char *nom;
        QRect endroit;
    };
    // Where each control stands: in the dialog, or in the Options box for the last eight.
    const Place places[] = {
        {Glimaud1, "Glimaud1", {280, 173, 36, 36}},
        {Glimaud2, "Glimaud2", {176, 172, 36, 36}},
        {GroupeExercices, "GroupeExercices", {176, 8, 137, 161}},
        {GroupeCaract, "GroupeCaract", {8, 8, 161, 89}},
        {GroupeOptions, "GroupeOptions", {8, 96, 161, 161}},
        {BoxAccents, "BoxAccents", {16, 16, 137, 17}},
        {BoxTraits, "BoxTraits", {16, 40, 137, 17}},
        {BoxParole, "BoxParole", {16, 64, 137, 17}},
        {BoxLettres, "BoxLettres", {16, 88, 137, 17}},
        {MaskMini, "MaskMini", {8, 112, 25, 21}},
        {Label3, "Label3", {40, 116, 107, 13}},
        {MaskMaxi, "MaskMaxi", {8, 136, 25, 21}},
        {Label4, "Label4", {40, 140, 113, 13}},
        {LabelLettres, "LabelLettres", {16, 265, 97, 13}},
        {ListeLettres, "ListeLettres", {120, 261, 193, 21}},
    };
    for (const Place &p : places)
        placeControle(p.controle, p.nom, p.endroit);
}

void TOKBottomDlgParam::repartitItems()
{
    // The items share the box below its caption, each as high as the others.
    const int zoom = Zoom::de(this);
    const int hauteurLigne = QFontMetrics(font()).height();
    for (GroupeRadio *g : {GroupeExercices, GroupeCaract}) {
        // With a line height of 13 at zoom 1, GroupeExercices leaves 161 - 13 - 5 = 143 for six
        // items: 23 each, with 5 left over. Half of that remainder, 2, goes above the first item,
        // which starts at 13 + 1 + 2 = 16. The division needs a group with at least one item.
        const int hauteurItems = g->height() - hauteurLigne - 5 * zoom;
        const int h = hauteurItems / g->count();
        const int haut = hauteurLigne + zoom + (hauteurItems % g->count()) / 2;
        for (int i = 0; i < g->count(); ++i)
            g->item(i)->setGeometry(8 * zoom, haut + i * h, g->width() - kMargesItem * zoom, h);
    }
}

void TOKBottomDlgParam::ordonneClavier()
{
    // Each call puts its second widget right after its first, so the calls form one chain. Groups
    // are joined from last item to first because the item that takes Tab changes with the
    // selection.
    setTabOrder(GroupeExercices->item(GroupeExercices->count() - 1), GroupeCaract->item(0));
    setTabOrder(GroupeCaract->item(GroupeCaract->count() - 1), BoxAccents);
    setTabOrder(BoxAccents, BoxTraits);
    setTabOrder(BoxTraits, BoxParole);
    setTabOrder(BoxParole, BoxLettres);
    setTabOrder(BoxLettres, MaskMini);
    setTabOrder(MaskMini, MaskMaxi);
    setTabOrder(MaskMaxi, ListeLettres);
}

// Compares the width each caption asks for with the width it has. The two length fields and the
// group titles are not measured.
bool TOKBottomDlgParam::captionsTiennent() const
{
    const QList<QWidget *> controles = {BoxAccents, BoxTraits, BoxParole,    BoxLettres,
                                        Label3,     Label4,    LabelLettres, ListeLettres};
    for (QWidget *w : controles) {
        if (w->sizeHint().width() > w->width())
            return false;
    }
    // The item's own width cannot be used: ajustePolice() calls this before repartitItems() has
    // sized the items. The width computed here is the one they will get, 137 - 10 = 127 at zoom 1
    // for GroupeExercices.
    for (const GroupeRadio *g : {GroupeExercices, GroupeCaract}) {
        for (int i = 0; i < g->count(); ++i) {
            // An item spans the box less its frame.
            if (g->item(i)->sizeHint().width() > g->width() - kMargesItem * Zoom::de(this))
                return false;
        }
    }
    return true;
}

void TOKBottomDlgParam::ajustePolice()
{
    // The test sets each candidate font on the dialog, since the controls' size hints follow it;
    // the outer setFont() then settles on the font returned, whichever was tried last.
    setFont(policeQuiTient(font(), {.etirementMini = 0, .tailleMini = kPoliceMin * Zoom::de(this)},
                           [this](const QFont &f) {
                               setFont(f);
                               return captionsTiennent();
                           }));
}

void TOKBottomDlgParam::signaleSansSon()
{
    // On the switch's row, from the end of its caption to the box's frame; the switch keeps
    // the parent's choice, for when a sound device comes.
    const int zoom = Zoom::de(this);
    // The caption's width is in real pixels and is brought back to zoom 1, rounded up so that the
    // notice never overlaps it. At zoom 2 a hint of 191 gives (191 + 1) / 2 = 96, so the notice
    // starts at 16 + 96 + 2 = 114 and is 153 - 114 = 39 wide; 153 is the right edge of BoxParole,
    // 16 + 137.
    const int gauche = 16 + (BoxParole->sizeHint().width() + zoom - 1) / zoom + 2;
    LabelSansSon = new QLabel(QStringLiteral("(pas de son)"), GroupeOptions);
    LabelSansSon->setToolTip(QStringLiteral(
        "Cet ordinateur n'a pas de sortie son : les mots ne peuvent pas être dits."));
    placeControle(LabelSansSon, "LabelSansSon", {gauche, 64, 153 - gauche, 17});
    LabelSansSon->show();
}

void TOKBottomDlgParam::proposeCarnet(bool classe)
{
    // A second call changes nothing, even with another value of classe: the first caption stays.
    if (BoutonCarnet)
        return;
    BoutonCarnet = new QPushButton(classe ? QStringLiteral("Carnet de la classe")
                                          : QStringLiteral("Carnet des parents"),
                                   this);
    BoutonCarnet->setToolTip(classe ? QStringLiteral("Pour l'enseignant : comment chaque élève joue")
                                    : QStringLiteral("Pour les adultes : comment chaque enfant joue"));
    placeControle(BoutonCarnet, "BoutonCarnet", {176, 226, 137, 25});
    // Inserted after MaskMaxi, the button comes before ListeLettres, which ordonneClavier() had
    // put there.
    setTabOrder(MaskMaxi, BoutonCarnet);
    // What the adult changed here is kept, as OK keeps it, before the notebook opens.
    connect(BoutonCarnet, &QPushButton::clicked, this, [this] {
        // montre() reads this flag once exec() has returned, so the caller gets both the accepted
        // settings and the request for the notebook.
        m_carnetDemande = true;
        ValideParam();
    });
    BoutonCarnet->show();
}

std::optional<ReglagesEnfant> TOKBottomDlgParam::montre(QWidget *proprietaire,
                                                  const ReglagesEnfant &actuels, bool sansSon,
                                                  bool *carnet, bool classe)
{
    // The dialog lives on the stack, and choix() is copied into the returned optional before it is
    // destroyed. The result of exec() is not needed, since m_choix already tells OK from Cancel.
    // When carnet is given, it is written after Cancel too, as false.
    TOKBottomDlgParam dialogue(actuels, proprietaire, sansSon);
    if (carnet)
        dialogue.proposeCarnet(classe);
    dialogue.exec();
    if (carnet)
        *carnet = dialogue.carnetDemande();
    return dialogue.choix();
}

uint8_t TOKBottomDlgParam::valeurTexte(const QString &texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i] == u' ')
        ++i;
    uint8_t valeur = 0;
    // The value wraps at 8 bits: "300" would give 300 - 256 = 44. The two-digit mask keeps the
    // fields to 99 at most. "7 " gives 7, the trailing blank ending the loop.
    for (; i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9'; ++i)
        valeur = uint8_t(valeur * 10 + (texte[i].unicode() - u'0'));
    return valeur;
}

void TOKBottomDlgParam::remplit()
{
    // Both settings count from 1 and the items from 0; a stored 0 becomes -1, which setItemIndex()
    // turns into the first item.
    GroupeCaract->setItemIndex(int(m_actuels.Caracteres) - 1);
    GroupeExercices->setItemIndex(int(m_actuels.TypeExercice) - 1);
    BoxAccents->setChecked(m_actuels.Accents);
    BoxTraits->setChecked(m_actuels.Traits);
    BoxParole->setChecked(m_actuels.direLesMots);
    BoxLettres->setChecked(m_actuels.direLesLettres);
    // Set outright because toggled is emitted only on a change: a BoxParole already unchecked and
    // left so would not grey BoxLettres.
    BoxLettres->setEnabled(m_actuels.direLesMots);
    ListeLettres->setCurrentIndex(int(m_actuels.lettresEcran));
    MaskMini->setText(QString::number(m_actuels.TailleMini));
    MaskMaxi->setText(QString::number(m_actuels.TailleMaxi));
}

ReglagesEnfant TOKBottomDlgParam::lus() const
{
    // Starts from a new value, not from m_actuels, so a setting without a line below would not
    // carry over from the settings in force.
    ReglagesEnfant r;
    r.Caracteres = uint8_t(GroupeCaract->ItemIndex() + 1);
    r.TypeExercice = uint8_t(GroupeExercices->ItemIndex() + 1);
    r.Accents = BoxAccents->isChecked();
    r.Traits = BoxTraits->isChecked();
    r.direLesMots = BoxParole->isChecked();
    r.direLesLettres = BoxLettres->isChecked();
    r.lettresEcran = uint8_t(ListeLettres->currentIndex());
    // displayText() keeps the mask's blanks as spaces, which valeurTexte() skips in front and
    // stops at behind.
    r.TailleMini = valeurTexte(MaskMini->displayText());
    r.TailleMaxi = valeurTexte(MaskMaxi->displayText());
    appliqueReglesTailles(r.TailleMini, r.TailleMaxi);
    return r;
}

void TOKBottomDlgParam::ValideParam()
{
    // Read before done(), so that choix() is already filled when the dialog closes.
    m_choix = lus();
    done(QDialog::Accepted);
}

void TOKBottomDlgParam::AnnuleParam()
{
    // Clears the choice and puts the controls back to the settings the dialog was given, so both
    // agree that nothing was chosen.
    m_choix.reset();
    remplit();
    done(QDialog::Rejected);
}

void TOKBottomDlgParam::reject()
{
    // AnnuleParam() closes through done(), not reject(), so this does not call itself again.
    AnnuleParam();
}
