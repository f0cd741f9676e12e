#include "settings/Outils.h"

#include "app/ImagesBoutons.h"
#include "controls/Glimaud.h"
#include "settings/FichierParametres.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace {

const QColor kAqua(0, 255, 255);

// Two positions, each a digit or a blank shown as a space.
const QString kMasqueTaille = QStringLiteral("00; ");

// A choice that takes a click anywhere on its control, not only on its mark and caption.
template <typename Bouton> class Choix : public Bouton {
public:
    using Bouton::Bouton;

protected:
    bool hitButton(const QPoint &p) const override { return this->rect().contains(p); }
};

// A length field: reached from the keyboard, its whole content is selected so that typed
// digits replace it, as in any form (a masked field would otherwise put the cursor after it).
class ChampTaille : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
            || e->reason() == Qt::ShortcutFocusReason)
            selectAll();
    }
};

} // namespace

GroupeRadio::GroupeRadio(const QString &caption, const QStringList &items, QWidget *owner)
    : QGroupBox(caption, owner)
{
    auto *groupe = new QButtonGroup(this);
    groupe->setExclusive(true);
    for (const QString &texte : items) {
        auto *bouton = new Choix<QRadioButton>(texte, this);
        groupe->addButton(bouton);
        // The group is one stop of the keyboard order, at its selected item; the arrows move
        // the selection within it.
        bouton->setFocusPolicy(Qt::ClickFocus);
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
    m_items[std::clamp(index, 0, int(m_items.size()) - 1)]->setChecked(true);
}

TOKBottomDlgParam::TOKBottomDlgParam(EtatJeu &etat, QWidget *owner)
    // A caption and nothing else in the title bar: no system menu, no close box.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_etat(etat)
{
    setObjectName(QStringLiteral("OKBottomDlgParam"));
    setWindowTitle(QStringLiteral("Paramètres de Vistalou ?"));
    setFixedSize(kLargeurClient, kHauteurClient);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette fond = palette();
    fond.setColor(QPalette::Window, kAqua);
    setPalette(fond);
    setAutoFillBackground(true);

    Glimaud1 = new TGlimaud(this);
    Glimaud1->setObjectName(QStringLiteral("Glimaud1"));
    Glimaud1->setGeometry(280, 173, 36, 36);
    Glimaud1->setBitmapUp(imageBouton(Dessin::Ok, false));
    Glimaud1->setBitmapDown(imageBouton(Dessin::Ok, true));
    connect(Glimaud1, &TGlimaud::OnClick, this, &TOKBottomDlgParam::ValideParam);

    Glimaud2 = new TGlimaud(this);
    Glimaud2->setObjectName(QStringLiteral("Glimaud2"));
    Glimaud2->setGeometry(176, 172, 36, 36);
    Glimaud2->setBitmapUp(imageBouton(Dessin::Annul, false));
    Glimaud2->setBitmapDown(imageBouton(Dessin::Annul, true));
    connect(Glimaud2, &TGlimaud::OnClick, this, &TOKBottomDlgParam::AnnuleParam);

    GroupeExercices = new GroupeRadio(
        QStringLiteral("Exercices"),
        {QStringLiteral("La découverte"), QStringLiteral("Les premiers pas"),
         QStringLiteral("Petit échauffement"), QStringLiteral("Entraînement poussé"),
         QStringLiteral("Les exercices notés"), QStringLiteral("Le défi : 5 à la suite !")},
        this);
    GroupeExercices->setObjectName(QStringLiteral("GroupeExercices"));
    GroupeExercices->setGeometry(176, 8, 137, 161);

    GroupeCaract = new GroupeRadio(QStringLiteral("Caractères"),
                                   {QStringLiteral("Minuscules attachées"),
                                    QStringLiteral("Minuscules d'imprimerie"),
                                    QStringLiteral("Majuscules")},
                                   this);
    GroupeCaract->setObjectName(QStringLiteral("GroupeCaract"));
    GroupeCaract->setGeometry(8, 8, 161, 89);

    GroupeOptions = new QGroupBox(QStringLiteral("Options"), this);
    GroupeOptions->setObjectName(QStringLiteral("GroupeOptions"));
    GroupeOptions->setGeometry(8, 96, 161, 113);

    BoxAccents = new Choix<QCheckBox>(QStringLiteral("Mots accentués admis"), GroupeOptions);
    BoxAccents->setObjectName(QStringLiteral("BoxAccents"));
    BoxAccents->setGeometry(16, 16, 137, 17);

    BoxTraits = new Choix<QCheckBox>(QStringLiteral("Traits apparents"), GroupeOptions);
    BoxTraits->setObjectName(QStringLiteral("BoxTraits"));
    BoxTraits->setGeometry(16, 40, 137, 17);

    MaskMini = new ChampTaille(GroupeOptions);
    MaskMini->setObjectName(QStringLiteral("MaskMini"));
    MaskMini->setGeometry(8, 64, 25, 21);
    MaskMini->setInputMask(kMasqueTaille);

    Label3 = new QLabel(QStringLiteral("Taille minimum (1 ou +)"), GroupeOptions);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(40, 68, 107, 13);

    MaskMaxi = new ChampTaille(GroupeOptions);
    MaskMaxi->setObjectName(QStringLiteral("MaskMaxi"));
    MaskMaxi->setGeometry(8, 88, 25, 21);
    MaskMaxi->setInputMask(kMasqueTaille);

    Label4 = new QLabel(QStringLiteral("Taille maximum (21 ou -)"), GroupeOptions);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(40, 92, 113, 13);

    ajustePolice();
    // The items share the box below its caption, each as high as the others.
    const int hauteurLigne = QFontMetrics(font()).height();
    for (GroupeRadio *g : {GroupeExercices, GroupeCaract}) {
        const int place = g->height() - hauteurLigne - 5;
        const int h = place / g->count();
        const int haut = hauteurLigne + 1 + (place % g->count()) / 2;
        for (int i = 0; i < g->count(); ++i)
            g->item(i)->setGeometry(8, haut + i * h, g->width() - 10, h);
    }

    setTabOrder(GroupeExercices->item(GroupeExercices->count() - 1), GroupeCaract->item(0));
    setTabOrder(GroupeCaract->item(GroupeCaract->count() - 1), BoxAccents);
    setTabOrder(BoxAccents, BoxTraits);
    setTabOrder(BoxTraits, MaskMini);
    setTabOrder(MaskMini, MaskMaxi);

    remplit();
}

bool TOKBottomDlgParam::captionsTiennent() const
{
    const QList<QWidget *> controles = {BoxAccents, BoxTraits, Label3, Label4};
    for (QWidget *w : controles) {
        if (w->sizeHint().width() > w->width())
            return false;
    }
    for (const GroupeRadio *g : {GroupeExercices, GroupeCaract}) {
        for (int i = 0; i < g->count(); ++i) {
            // An item spans the box less its frame.
            if (g->item(i)->sizeHint().width() > g->width() - 10)
                return false;
        }
    }
    return true;
}

void TOKBottomDlgParam::ajustePolice()
{
    QFont police = font();
    int taille = QFontInfo(police).pixelSize();
    while (taille > kPoliceMin && !captionsTiennent()) {
        police.setPixelSize(--taille);
        setFont(police);
    }
}

void TOKBottomDlgParam::montre(QWidget *owner, EtatJeu &etat)
{
    TOKBottomDlgParam dialogue(etat, owner);
    const QScreen *ecran = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (ecran)
        dialogue.move(ecran->geometry().center() - dialogue.rect().center());
    dialogue.exec();
}

uint8_t TOKBottomDlgParam::valeurTexte(const QString &texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i] == u' ')
        ++i;
    uint8_t valeur = 0;
    for (; i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9'; ++i)
        valeur = uint8_t(valeur * 10 + (texte[i].unicode() - u'0'));
    return valeur;
}

void TOKBottomDlgParam::remplit()
{
    GroupeCaract->setItemIndex(int(m_etat.Caracteres) - 1);
    GroupeExercices->setItemIndex(int(m_etat.TypeExercice) - 1);
    BoxAccents->setChecked(m_etat.Accents);
    BoxTraits->setChecked(m_etat.Traits);
    MaskMini->setText(QString::number(m_etat.TailleMini));
    MaskMaxi->setText(QString::number(m_etat.TailleMaxi));
}

void TOKBottomDlgParam::ValideParam()
{
    m_etat.ParamValides = true;
    m_etat.Caracteres = uint8_t(GroupeCaract->ItemIndex() + 1);
    m_etat.TypeExercice = uint8_t(GroupeExercices->ItemIndex() + 1);
    m_etat.Accents = BoxAccents->isChecked();
    m_etat.Traits = BoxTraits->isChecked();
    m_etat.TailleMini = valeurTexte(MaskMini->displayText());
    m_etat.TailleMaxi = valeurTexte(MaskMaxi->displayText());
    appliqueReglesTailles(m_etat.TailleMini, m_etat.TailleMaxi);
    done(QDialog::Accepted);
}

void TOKBottomDlgParam::AnnuleParam()
{
    m_etat.ParamValides = false;
    remplit();
    done(QDialog::Rejected);
}

void TOKBottomDlgParam::reject()
{
}
