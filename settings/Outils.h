#pragma once

#include "controls/Fenetres.h"
#include "game/ReglagesEnfant.h"
#include "game/Tstade.h"
#include "settings/ReglageLettres.h"
#include "voix/ReglageParole.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class TGlimaud;

// A captioned group of exclusive choices of which one is always selected.
class GroupeRadio : public QGroupBox {
    Q_OBJECT

public:
    GroupeRadio(const QString &titre, const QStringList &libelles, QWidget *proprietaire);

    int ItemIndex() const;
    // An index past the last item selects the last item, one before the first the first.
    void setItemIndex(int index);
    QRadioButton *item(int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }

private:
    QList<QRadioButton *> m_items;
};

// The parameters dialog: lettering style, exercise type, options and name lengths, and the
// child's options beside them. It shows the settings it is given and gives back, as a value,
// those the adult chose with OK; it never touches the game.
class TOKBottomDlgParam : public DialogueJeu {
    Q_OBJECT

public:
    static constexpr int kLargeurClient = 321;
    // Two rows more than the original dialog, for "Dire les mots" and "Dire les lettres", and
    // one under the boxes for "Lettres à l'écran".
    static constexpr int kHauteurClient = 286;

    // The dialog filled from the settings in force; sansSon: the voice found no sound device,
    // which the dialog says beside "Dire les mots".
    explicit TOKBottomDlgParam(const ReglagesEnfant &actuels, QWidget *proprietaire = nullptr,
                               bool sansSon = false);

    // Makes a dialog owned by the owner, fills it and shows it modally; the settings chosen
    // with OK, none when it was cancelled. With carnet given, the dialog offers "Carnet des
    // parents", which keeps the choices as OK does and leaves *carnet true.
    // At school (classe), the notebook is the teacher's "Carnet de la classe".
    static std::optional<ReglagesEnfant> montre(QWidget *proprietaire, const ReglagesEnfant &actuels,
                                          bool sansSon = false, bool *carnet = nullptr,
                                          bool classe = false);

    // Shows the button that asks for the parents' notebook, below the OK and Cancel pictures,
    // where the dialog has room: it does not grow.
    void proposeCarnet(bool classe = false);
    bool carnetDemande() const { return m_carnetDemande; }
    QPushButton *BoutonCarnet = nullptr;

    // The settings OK took; none before OK, or after Cancel.
    const std::optional<ReglagesEnfant> &choix() const { return m_choix; }

    // The value of a text as a name length: leading spaces skipped, then the digits up to the
    // first other character, in 8 bits; no digit gives 0.
    static uint8_t valeurTexte(const QString &texte);

    // The click handlers of the two buttons.
    void ValideParam();
    void AnnuleParam();

    // Whether every caption is shown whole in the dialog's font.
    bool captionsTiennent() const;

    TGlimaud *Glimaud1 = nullptr;
    TGlimaud *Glimaud2 = nullptr;
    GroupeRadio *GroupeExercices = nullptr;
    GroupeRadio *GroupeCaract = nullptr;
    QGroupBox *GroupeOptions = nullptr;
    QCheckBox *BoxAccents = nullptr;
    QCheckBox *BoxTraits = nullptr;
    QCheckBox *BoxParole = nullptr;
    // Said only with the words: shown greyed while "Dire les mots" is off.
    QCheckBox *BoxLettres = nullptr;
    QLineEdit *MaskMini = nullptr;
    QLineEdit *MaskMaxi = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    // Only where the computer has no sound.
    QLabel *LabelSansSon = nullptr;
    QLabel *LabelLettres = nullptr;
    QComboBox *ListeLettres = nullptr;

public slots:
    // Escape, and the window manager's close, are Cancel.
    void reject() override;

private:
    // The smallest font, in pixels, the captions may be shrunk to.
    static constexpr int kPoliceMin = 8;

    // The steps of the constructor: the controls made, put in their places, their font fitted,
    // the groups' items spread over their boxes, and the keyboard order set.
    void creeControles();
    void placeControles();
    void repartitItems();
    void ordonneClavier();
    void remplit();
    // The settings as the controls show them.
    ReglagesEnfant lus() const;
    // The face standing in for MS Sans Serif may be wider than it: the font is made smaller
    // until every caption fits its control.
    void ajustePolice();
    // The notice of a computer with no sound, after "Dire les mots".
    void signaleSansSon();

    ReglagesEnfant m_actuels;
    std::optional<ReglagesEnfant> m_choix;
    bool m_carnetDemande = false;
};
