/*
 * Lets an adult choose the words the game draws for one child: all of them, or themes, own words
 * and words ticked one by one. A ChoixMots travels both ways, put on the widgets by montreChoix
 * and read back by choix, and metsAJour recounts the playable words when a tick changes. Saving
 * goes through enregistreChoix, which asks for confirmation if the list calls for a warning and
 * then writes to the source. An import also puts own words in the source, so remplisGrille must
 * rebuild the grid and the ticks must be set again after it.
 */
#include "carnet/ListeEnfant.h"

#include "carnet/Recherche.h"
#include "game/Catalogue.h"
#include "game/Themes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One role for both lists: a theme's code in m_themes, a word's number in m_grille. choix and
// montreChoix match items to a ChoixMots by it, not by the text shown.
constexpr int kRoleIndex = Qt::UserRole;
// A word's place on the grid: its picture, its check box and two lines of its name.
constexpr QSize kCase(112, 104);

QLabel *texteLong(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// Changing the state emits itemChanged, which relieChoix ties to metsAJour, so the count follows
// without a call here.
void basculeCoche(QListWidgetItem *item)
{
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QString titrePropres(qsizetype n)
{
    return QStringLiteral("&Ses mots à soi (%1)").arg(n);
}

// The two pictures side by side, this computer's first, for the question on a word of the
// same name.
QPixmap deuxImages(const QImage &ici, const QImage &importee)
{
    // Two 64-pixel pictures and a gap of 16 make 144 pixels; the second picture starts at 80. A
    // picture of another size is scaled to its square.
    QPixmap p(2 * 64 + 16, 64);
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.drawImage(QRect(0, 0, 64, 64), ici);
    peintre.drawImage(QRect(64 + 16, 0, 64, 64), importee);
    return p;
}

// Asks what to do with an imported word whose name is already taken. Enter keeps both words;
// Escape or closing the box leaves the imported one out, as does the final return.
Doublon demandeDoublon(QWidget *parent, const MotPropreCarnet &ici, const MotPropreCarnet &importe)
{
    QMessageBox boite(parent);
    boite.setWindowTitle(QStringLiteral("Un mot du même nom"));
    boite.setIconPixmap(deuxImages(ici.image, importe.image));
    boite.setText(QStringLiteral("La liste apporte le mot « %1 », qui est déjà sur cet "
                                 "ordinateur avec une autre image ou une autre prononciation.")
                      .arg(importe.mot));
    // The way each word is said is written out because the two may have the same picture and
    // differ only in pronunciation.
    const auto dit = [](const MotPropreCarnet &m) {
        return m.prononciation.isEmpty() ? QStringLiteral("dit comme il s'écrit")
                                         : QStringLiteral("dit « %1 »").arg(m.prononciation);
    };
    boite.setInformativeText(QStringLiteral("À gauche celui de cet ordinateur (%1), à droite "
                                            "celui de la liste (%2).")
                                 .arg(dit(ici), dit(importe)));
    QPushButton *remplacer =
        boite.addButton(QStringLiteral("&Remplacer"), QMessageBox::DestructiveRole);
    QPushButton *deux = boite.addButton(QStringLiteral("&Garder les deux"), QMessageBox::AcceptRole);
    QPushButton *non =
        boite.addButton(QStringLiteral("&Ne pas importer ce mot"), QMessageBox::RejectRole);
    boite.setDefaultButton(deux);
    boite.setEscapeButton(non);
    boite.exec();
    if (boite.clickedButton() == remplacer)
        return Doublon::Remplacer;
    if (boite.clickedButton() == deux)
        return Doublon::GarderLesDeux;
    return Doublon::NePasImporter;
}

} // namespace

// The order matters. m_choixSelection comes before the two panes whose widgets it owns, and
// m_compte before montreChoix, which writes the count. The grid is filled before montreChoix,
// which can tick only items that exist. relieChoix comes last, so that the filling sets off no
// updates; montreChoix does one itself.
DialogueListe::DialogueListe(SourceCarnet &source, int64_t enfant, const QString &prenom,
                             QWidget *parent)
    : QDialog(parent), m_source(source), m_enfant(enfant), m_prenom(prenom)
{
    setObjectName(QStringLiteral("ListeEnfant"));
    setWindowTitle(QStringLiteral("Les mots de %1").arg(prenom));
    // Read once: the counts and warnings of this dialog all rest on this copy of the child's
    // settings.
    m_partie = m_source.partie(enfant);

    auto *racine = new QVBoxLayout(this);
    auto *explication = texteLong(this);
    explication->setText(QStringLiteral("Les mots que le jeu tire pour %1. Sa longueur de mots, "
                                        "ses lettres et ses accents s'appliquent aussi dans la "
                                        "liste.")
                             .arg(prenom));
    racine->addWidget(explication);
    m_tous = new QRadioButton(QStringLiteral("&Tous les mots"), this);
    m_tous->setObjectName(QStringLiteral("Tous"));
    m_selection = new QRadioButton(QStringLiteral("&Une sélection :"), this);
    m_selection->setObjectName(QStringLiteral("Selection"));
    auto *groupe = new QButtonGroup(this);
    groupe->addButton(m_tous);
    groupe->addButton(m_selection);
    racine->addWidget(m_tous);
    racine->addWidget(m_selection);

    m_choixSelection = new QWidget(this);
    auto *colonnes = new QHBoxLayout(m_choixSelection);
    colonnes->setContentsMargins(24, 0, 0, 0);
    colonnes->addLayout(construitThemes(), 2);
    colonnes->addLayout(construitGrille(), 5);
    racine->addWidget(m_choixSelection, 1);

    m_compte = texteLong(this);
    m_compte->setObjectName(QStringLiteral("Compte"));
    racine->addWidget(m_compte);
    m_message = texteLong(this);
    m_message->setObjectName(QStringLiteral("Message"));
    racine->addWidget(m_message);
    racine->addLayout(construitBoutons());

    demandeAvecDesBoites();
    remplisGrille();
    montreChoix(m_source.liste(enfant));
    relieChoix();
    resize(900, 620);
}

QVBoxLayout *DialogueListe::construitThemes()
{
    auto *gauche = new QVBoxLayout;
    auto *titreThemes = new QLabel(QStringLiteral("T&hèmes :"), m_choixSelection);
    m_themes = new QListWidget(m_choixSelection);
    m_themes->setObjectName(QStringLiteral("Themes"));
    titreThemes->setBuddy(m_themes);
    for (const Theme &t : themesEmbarques().liste()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(t.nom).arg(t.mots.size()),
                                         m_themes);
        item->setData(kRoleIndex, t.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every theme's name in full.
    m_themes->setMinimumWidth(m_themes->sizeHintForColumn(0) + 2 * m_themes->frameWidth()
                              + m_themes->verticalScrollBar()->sizeHint().width());
    // Created without a label: remplisGrille writes it, since the number of own words can change
    // with an import.
    m_propres = new QCheckBox(m_choixSelection);
    m_propres->setObjectName(QStringLiteral("Propres"));
    m_propres->setToolTip(QStringLiteral("Les mots ajoutés par les adultes, avec leurs images : "
                                         "ceux d'aujourd'hui et ceux qui viendront"));
    gauche->addWidget(titreThemes);
    gauche->addWidget(m_themes, 1);
    gauche->addWidget(m_propres);
    return gauche;
}

QVBoxLayout *DialogueListe::construitGrille()
{
    auto *droite = new QVBoxLayout;
    auto *titreMots = new QLabel(QStringLiteral("Et des &mots cochés un par un :"), m_choixSelection);
    m_recherche = new QLineEdit(m_choixSelection);
    m_recherche->setObjectName(QStringLiteral("Recherche"));
    m_recherche->setPlaceholderText(QStringLiteral("Chercher un mot : chat, ballon…"));
    m_recherche->setClearButtonEnabled(true);
    titreMots->setBuddy(m_recherche);
    m_grille = new QListWidget(m_choixSelection);
    m_grille->setObjectName(QStringLiteral("Grille"));
    m_grille->setViewMode(QListView::IconMode);
    m_grille->setIconSize(QSize(64, 64));
    // A grid step of 120 x 112: the item's place and 8 pixels between neighbours.
    m_grille->setGridSize(QSize(kCase.width() + 8, kCase.height() + 8));
    m_grille->setWordWrap(true);
    m_grille->setResizeMode(QListView::Adjust);
    m_grille->setMovement(QListView::Static);
    // Holds because remplisGrille gives each item the same size hint, kCase; an item of another
    // size would make this setting wrong.
    m_grille->setUniformItemSizes(true);
    m_grille->setToolTip(QStringLiteral("Espace ou double clic : cocher ou décocher le mot"));
    droite->addWidget(titreMots);
    droite->addWidget(m_recherche);
    droite->addWidget(m_grille, 1);
    return droite;
}

QHBoxLayout *DialogueListe::construitBoutons()
{
    auto *bas = new QHBoxLayout;
    auto *importer = new QPushButton(QStringLiteral("&Importer une liste…"), this);
    importer->setObjectName(QStringLiteral("BoutonImporter"));
    importer->setToolTip(QStringLiteral("Une liste exportée sur un autre ordinateur, avec ses "
                                        "mots à soi et leurs images"));
    auto *exporter = new QPushButton(QStringLiteral("E&xporter la liste…"), this);
    exporter->setObjectName(QStringLiteral("BoutonExporterListe"));
    exporter->setToolTip(QStringLiteral("Un fichier à importer sur un autre ordinateur"));
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Enregistrer"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    bas->addWidget(importer);
    bas->addWidget(exporter);
    bas->addStretch(1);
    bas->addWidget(boutons);
    connect(importer, &QPushButton::clicked, this, [this] { importe(); });
    connect(exporter, &QPushButton::clicked, this, [this] { exporte(); });
    // The dialog stays open when the adult goes back on a warning or the list cannot be written,
    // so the ticks are not lost.
    connect(boutons, &QDialogButtonBox::accepted, this, [this] {
        if (enregistre())
            accept();
    });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return bas;
}

// Sets the two questions the dialog asks, as callables that enregistreChoix and importe use
// without knowing about message boxes. Another answer can be put in their place without touching
// the saving or the import.
void DialogueListe::demandeAvecDesBoites()
{
    confirme = [this](const QString &avertissement) {
        QMessageBox boite(QMessageBox::Warning, windowTitle(), avertissement,
                          QMessageBox::NoButton, this);
        QPushButton *oui =
            boite.addButton(QStringLiteral("Enregistrer &quand même"), QMessageBox::AcceptRole);
        QPushButton *non =
            boite.addButton(QStringLiteral("&Revenir à la liste"), QMessageBox::RejectRole);
        // Going back is both the default and the escape answer: a warned list is saved only by a
        // deliberate press on the other button.
        boite.setDefaultButton(non);
        boite.setEscapeButton(non);
        boite.exec();
        return boite.clickedButton() == oui;
    };
    doublon = [this](const MotPropreCarnet &ici, const MotPropreCarnet &importe) {
        return demandeDoublon(this, ici, importe);
    };
}

void DialogueListe::relieChoix()
{
    // One radio button is enough: the two are in an exclusive group, so choosing the selection
    // also toggles m_tous.
    connect(m_tous, &QRadioButton::toggled, this, [this] { metsAJour(); });
    connect(m_themes, &QListWidget::itemChanged, this, [this] { metsAJour(); });
    connect(m_propres, &QCheckBox::toggled, this, [this] { metsAJour(); });
    connect(m_grille, &QListWidget::itemChanged, this, [this] { metsAJour(); });
    // Space ticks the current word (the check box's own key); a double click on its picture
    // and Enter too (see eventFilter).
    connect(m_grille, &QListWidget::itemActivated, this, basculeCoche);
    m_grille->installEventFilter(this);
    m_recherche->installEventFilter(this);
    connect(m_recherche, &QLineEdit::textChanged, this, &DialogueListe::cherche);
}

bool DialogueListe::eventFilter(QObject *objet, QEvent *e)
{
    // Enter in the grid or the search field would otherwise reach the dialog's default button
    // and save: in the grid it ticks the word, in the search field it goes to the words found.
    if (e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(e)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            if (objet == m_recherche) {
                m_grille->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
            // The key is swallowed even with no word to tick, so Enter in the grid does not save.
            // It does not reach the view either, which would emit itemActivated and flip the tick
            // back. The current word may be hidden by the search, and a word out of sight is not
            // ticked.
            if (objet == m_grille) {
                if (QListWidgetItem *item = m_grille->currentItem(); item && !item->isHidden())
                    basculeCoche(item);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Reads the own words again from the source and rebuilds the whole grid with nothing ticked. A
// caller that wants the ticks kept must take choix() before and call montreChoix after, as importe
// does.
void DialogueListe::remplisGrille()
{
    m_motsPropres = m_source.motsPropres();
    m_propres->setText(titrePropres(m_motsPropres.size()));
    // Setting the state of hundreds of new items would otherwise run metsAJour for each one.
    const QSignalBlocker bloque(m_grille);
    m_grille->clear();
    const auto ajoute = [this](int index, const QString &nom, const QImage &image) {
        auto *item = new QListWidgetItem(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)),
                                         nom, m_grille);
        item->setData(kRoleIndex, index);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Every place as wide as the grid's: the name is not cut to the first one's width.
        item->setSizeHint(kCase);
        return item;
    };
    // The own words first: they are the ones an adult looks for.
    for (const MotPropreCarnet &m : m_motsPropres)
        ajoute(m.numMot, m.mot, m.image)->setToolTip(QStringLiteral("Un mot à soi"));
    for (const MotCarnet &m : m_source.mots()) {
        // Only catalogue numbers are taken here, from 1 to kTailleCatalogue - 1; the own words
        // have just been added above.
        if (m.numMot >= 1 && m.numMot < kTailleCatalogue)
            ajoute(m.numMot, m.nom, m_source.image(m.numMot));
    }
    // The new items are all visible, so the search in progress is applied to them again.
    cherche(m_recherche->text());
}

// Reads the choice from the widgets, the single place where an unsaved one is held. Words hidden
// by the search count as well, and so do the ticks kept while « Tous les mots » is chosen.
ChoixMots DialogueListe::choix() const
{
    ChoixMots c;
    c.tous = m_tous->isChecked();
    for (int i = 0; i < m_themes->count(); ++i) {
        if (m_themes->item(i)->checkState() == Qt::Checked)
            c.themes << m_themes->item(i)->data(kRoleIndex).toString();
    }
    c.propres = m_propres->isChecked();
    for (int i = 0; i < m_grille->count(); ++i) {
        if (m_grille->item(i)->checkState() == Qt::Checked)
            c.mots << m_grille->item(i)->data(kRoleIndex).toInt();
    }
    // The grid shows own words first, so its order is not that of the numbers: ticks met as 40
    // then 12 give 12, 40.
    std::sort(c.mots.begin(), c.mots.end());
    return c;
}

// Shows a choice on the widgets, replacing the ticks there. A theme code or a word number with no
// item in the lists ticks nothing, so the next choix() will not contain it.
void DialogueListe::montreChoix(const ChoixMots &choix)
{
    {
        // Silent until the end of the block, then a single metsAJour for the whole choice. The
        // radio button wanted is the one set to true, because the checked button of an exclusive
        // group cannot be unchecked directly.
        const QSignalBlocker b1(m_themes), b2(m_grille), b3(m_propres), b4(m_tous);
        (choix.tous ? m_tous : m_selection)->setChecked(true);
        for (int i = 0; i < m_themes->count(); ++i) {
            QListWidgetItem *item = m_themes->item(i);
            item->setCheckState(choix.themes.contains(item->data(kRoleIndex).toString())
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
        m_propres->setChecked(choix.propres);
        for (int i = 0; i < m_grille->count(); ++i) {
            QListWidgetItem *item = m_grille->item(i);
            item->setCheckState(choix.mots.contains(item->data(kRoleIndex).toInt()) ? Qt::Checked
                                                                                    : Qt::Unchecked);
        }
    }
    metsAJour();
}

void DialogueListe::metsAJour()
{
    // The selection is kept while every word is chosen, for a return to it.
    m_choixSelection->setEnabled(!m_tous->isChecked());
    m_compte->setText(compteListe(m_prenom, listeJouable(choix(), m_partie, m_motsPropres)));
}

// Serves the search field's signal and direct calls. A new text put in the field by a direct call
// emits textChanged and comes back here, where the texts are then equal and the recursion ends.
void DialogueListe::cherche(const QString &texte)
{
    if (m_recherche->text() != texte)
        m_recherche->setText(texte);
    // The current word moves to the first one found only if there is none or the search hid it.
    // Enter in the search field then lands on a word that can be seen.
    QListWidgetItem *premier = filtreGrille(m_grille, texte);
    if (premier && (!m_grille->currentItem() || m_grille->currentItem()->isHidden()))
        m_grille->setCurrentItem(premier);
}

// The one way a list reaches the source, for the save button and the import alike. No warning
// means no question; with a warning, a missing confirme counts as a refusal. m_change is set only
// after a successful write.
bool DialogueListe::enregistreChoix(const ChoixMots &c)
{
    const QString alerte = avertissementListe(m_prenom, listeJouable(c, m_partie, m_motsPropres));
    if (!alerte.isEmpty() && !(confirme && confirme(alerte)))
        return false;
    if (!m_source.changeListe(m_enfant, c)) {
        m_message->setText(QStringLiteral("La liste n'a pas pu être enregistrée : le journal ne "
                                          "peut pas être écrit."));
        return false;
    }
    m_change = true;
    return true;
}

bool DialogueListe::enregistre()
{
    return enregistreChoix(choix());
}

bool DialogueListe::exporte(const QString &chemin)
{
    QString fichier = chemin;
    // An empty path asks the adult for a file, and giving up there returns false and leaves the
    // message as it was.
    if (fichier.isEmpty()) {
        fichier = QFileDialog::getSaveFileName(
            this, QStringLiteral("Exporter la liste"),
            QDir::home().filePath(QStringLiteral("Les mots de %1%2").arg(m_prenom, kExtensionListe)),
            QStringLiteral("Liste de mots (*%1)").arg(kExtensionListe));
        if (fichier.isEmpty())
            return false;
    }
    // What is exported is the choice on the screen, saved or not, with the own words as last read
    // by remplisGrille.
    const ListeExportee fait = exporteListe(fichier, choix(), m_motsPropres);
    m_message->setText(fait.message);
    return fait.ecrite;
}

// Returns true only when the list itself was saved for the child. The own words are handled before
// that and stay in the source even when this returns false.
bool DialogueListe::importe(const QString &chemin)
{
    QString fichier = chemin;
    if (fichier.isEmpty()) {
        fichier = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importer une liste"), QDir::homePath(),
            QStringLiteral("Listes de mots (*%1 *.json);;Tous les fichiers (*)").arg(kExtensionListe));
        if (fichier.isEmpty())
            return false;
    }
    const BilanImport bilan = importeListe(litFichierListe(fichier), m_source, doublon);
    QStringList lignes = resumeImport(bilan);
    // Set before the outcome is known: own words added, replaced or kept twice have already
    // changed the source, whether the import then fails or the adult declines the list.
    if (!bilan.ajoutes.isEmpty() || !bilan.remplaces.isEmpty() || !bilan.enDouble.isEmpty())
        m_change = true;
    // The words added show on the grid; the ticks stay as they were.
    const ChoixMots avant = choix();
    remplisGrille();
    montreChoix(avant);
    // On a failure the child's choice is back on the grid as it was, and the message gives what
    // was done before the error.
    if (!bilan.fait()) {
        m_message->setText((lignes << bilan.erreur).join(u'\n'));
        return false;
    }
    // The list shows as imported, whether it is saved now or the adult goes back to it.
    montreChoix(bilan.choix);
    // The imported choice is saved as it came, not read back from the grid. If it is not saved,
    // its ticks stay on the screen, where the adult can change them and save later.
    const bool applique = enregistreChoix(bilan.choix);
    lignes << (applique ? QStringLiteral("La liste est enregistrée pour %1.").arg(m_prenom)
                        : QStringLiteral("La liste n'est pas encore enregistrée pour %1.").arg(m_prenom));
    m_message->setText(lignes.join(u'\n'));
    return applique;
}
