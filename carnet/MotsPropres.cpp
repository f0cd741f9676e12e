/*
 * Lets an adult add, change and remove the own words kept in the notebook. Each button goes
 * through a demande method, which asks the adult, then through ajoute, modifie or retire, which
 * writes to the source. After a successful write the list is read again from the source, so m_mots
 * and the rows on screen stay in step. Messages are set after that reload, because the text shown
 * for an empty list depends on m_mots.
 */
#include "carnet/MotsPropres.h"

#include "carnet/EditeurMot.h"
#include "game/ImportImage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pronunciation is added only when the word has one.
QString ligne(const MotPropreCarnet &m)
{
    return m.prononciation.isEmpty() ? m.mot
                                     : QStringLiteral("%1 (dit « %2 »)").arg(m.mot, m.prononciation);
}

// The end of each failure message, joined after a text that finishes with a colon.
const QString kJournal = QStringLiteral("le journal ne peut pas être écrit.");

} // namespace

DialogueMotsPropres::DialogueMotsPropres(SourceCarnet &source, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("MotsPropres"));
    setWindowTitle(QStringLiteral("Les mots à soi"));
    auto *racine = new QHBoxLayout(this);
    auto *gauche = new QVBoxLayout;
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("ListeMotsPropres"));
    m_liste->setIconSize(QSize(kCoteImageMot, kCoteImageMot));
    gauche->addWidget(m_liste, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    gauche->addWidget(m_message);
    racine->addLayout(gauche, 1);

    auto *boutons = new QVBoxLayout;
    m_ajouter = new QPushButton(QStringLiteral("&Ajouter un mot…"), this);
    m_ajouter->setObjectName(QStringLiteral("BoutonAjouter"));
    m_modifier = new QPushButton(QStringLiteral("&Modifier…"), this);
    m_modifier->setObjectName(QStringLiteral("BoutonModifier"));
    m_retirer = new QPushButton(QStringLiteral("Re&tirer…"), this);
    m_retirer->setObjectName(QStringLiteral("BoutonRetirer"));
    auto *fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    for (QPushButton *b : {m_ajouter, m_modifier, m_retirer})
        boutons->addWidget(b);
    boutons->addStretch(1);
    boutons->addWidget(fermer);
    racine->addLayout(boutons);

    connect(m_ajouter, &QPushButton::clicked, this, &DialogueMotsPropres::demandeAjout);
    connect(m_modifier, &QPushButton::clicked, this, &DialogueMotsPropres::demandeModification);
    connect(m_liste, &QListWidget::itemDoubleClicked, this,
            &DialogueMotsPropres::demandeModification);
    // Return on the list changes the word chosen. The list lets the key go on once it has
    // activated the item, so that the dialog's default button would open a second dialog:
    // the key is taken here instead.
    m_liste->installEventFilter(this);
    connect(m_retirer, &QPushButton::clicked, this, &DialogueMotsPropres::demandeRetrait);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    // The row is -1 when nothing is selected, and there is then no word to change or remove.
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int n) {
        m_modifier->setEnabled(n >= 0);
        m_retirer->setEnabled(n >= 0);
    });
    // The words are loaded before dis is called with an empty text, which shows the hint for a
    // first word only if m_mots is empty.
    recharge(0);
    dis(QString());
    resize(480, 400);
}

void DialogueMotsPropres::demandeAjout()
{
    // The limit is checked before the editor opens, so that the adult doesn't prepare a word that
    // can't be kept.
    if (plein())
        return;
    EditeurMot editeur(m_source, {}, this);
    if (editeur.exec() == QDialog::Accepted)
        ajoute(editeur.mot());
}

void DialogueMotsPropres::demandeModification()
{
    // The row serves directly as an index in m_mots, because recharge fills the list in the same
    // order.
    const int n = m_liste->currentRow();
    if (n < 0 || n >= m_mots.size())
        return;
    EditeurMot editeur(m_source, m_mots[n], this);
    if (editeur.exec() == QDialog::Accepted)
        modifie(editeur.mot());
}

void DialogueMotsPropres::demandeRetrait()
{
    const int n = m_liste->currentRow();
    if (n < 0 || n >= m_mots.size())
        return;
    QMessageBox boite(QMessageBox::Question, QStringLiteral("Retirer un mot"),
                      QStringLiteral("Retirer « %1 » ? Les enfants ne le rencontreront plus. "
                                     "Les tours déjà joués avec ce mot restent dans le "
                                     "journal.")
                          .arg(m_mots[n].mot),
                      QMessageBox::NoButton, this);
    QPushButton *oui = boite.addButton(QStringLiteral("Retirer"), QMessageBox::AcceptRole);
    boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Cancel is the default button, so pressing Return straight away keeps the word.
    boite.setDefaultButton(qobject_cast<QPushButton *>(boite.buttons().last()));
    boite.exec();
    // The clicked button is compared with the removal button itself, so leaving the box with
    // Escape counts as a refusal.
    retire(m_mots[n].numMot, boite.clickedButton() == oui);
}

bool DialogueMotsPropres::eventFilter(QObject *objet, QEvent *e)
{
    if (objet == m_liste && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(e)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            // A click on a disabled button does nothing, so Return on an empty list opens no
            // editor. The key is still consumed.
            m_modifier->click();
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Rebuilds the list and selects the word numbered garde. When no word has that number, the first
// row is selected, if there is one.
void DialogueMotsPropres::recharge(int garde)
{
    m_mots = m_source.motsPropres();
    // Clearing and filling the list would otherwise fire currentRowChanged at each step. As the
    // signals stay blocked until the method returns, the two buttons are set by hand at the end.
    const QSignalBlocker bloque(m_liste);
    m_liste->clear();
    for (const MotPropreCarnet &m : m_mots) {
        auto *item = new QListWidgetItem(
            m.image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m.image)), ligne(m), m_liste);
        item->setData(Qt::UserRole, m.numMot);
        if (m.numMot == garde)
            m_liste->setCurrentItem(item);
    }
    if (!m_liste->currentItem() && m_liste->count())
        m_liste->setCurrentRow(0);
    m_modifier->setEnabled(m_liste->currentRow() >= 0);
    m_retirer->setEnabled(m_liste->currentRow() >= 0);
}

void DialogueMotsPropres::dis(const QString &texte)
{
    // An empty text clears the message, except when there are no words: the adult then sees what
    // to add.
    if (texte.isEmpty() && m_mots.isEmpty())
        m_message->setText(QStringLiteral("Pas encore de mot à soi : ajoutez le prénom de "
                                          "l'enfant, « maman », « papa », le nom du chien…"));
    else
        m_message->setText(texte);
}

// Says why at the same time as it answers, so a caller has only to stop when it returns true.
bool DialogueMotsPropres::plein()
{
    if (m_mots.size() < kMotsPropresMax)
        return false;
    dis(QStringLiteral("Le jeu garde au plus %1 mots à soi : retirez-en un pour en ajouter "
                       "un autre.")
            .arg(kMotsPropresMax));
    return true;
}

bool DialogueMotsPropres::ajoute(const MotPropreCarnet &mot)
{
    // Checked here too, so the limit holds for a call that doesn't come through demandeAjout.
    if (plein())
        return false;
    // The source gives the new word its number, which recharge then uses to select it. No number
    // means the word was not written, and the list and m_change are left as they were.
    const std::optional<int> numMot = m_source.ajouteMotPropre(mot);
    if (!numMot) {
        dis(QStringLiteral("Le mot « %1 » n'a pas pu être ajouté : ").arg(mot.mot) + kJournal);
        return false;
    }
    m_change = true;
    recharge(*numMot);
    dis(QStringLiteral("Le mot « %1 » est ajouté. L'enfant le rencontre quand sa liste de mots "
                       "comprend les mots à soi.")
            .arg(mot.mot));
    return true;
}

bool DialogueMotsPropres::modifie(const MotPropreCarnet &mot)
{
    // The word's number must be the one it already has: it tells the source what to change and
    // recharge what to select again.
    if (!m_source.modifieMotPropre(mot)) {
        dis(QStringLiteral("Le mot « %1 » n'a pas pu être modifié : ").arg(mot.mot) + kJournal);
        return false;
    }
    m_change = true;
    recharge(mot.numMot);
    dis(QStringLiteral("« %1 » est modifié.").arg(mot.mot));
    return true;
}

bool DialogueMotsPropres::retire(int numMot, bool confirme)
{
    // A refusal ends here without a message, and nothing is written.
    if (!confirme)
        return false;
    if (!m_source.retireMotPropre(numMot)) {
        dis(QStringLiteral("Le mot n'a pas pu être retiré : ") + kJournal);
        return false;
    }
    m_change = true;
    // The word that took its place in the list is chosen.
    const int rang = m_liste->currentRow();
    // The row was noted just before, because this reload moves the selection to the first word.
    recharge(0);
    // Removing row 2 of 3 leaves 2 words, so the rank is brought down to 1; removing row 0 stays
    // on 0. The test on the count matters because std::clamp needs a lower bound no greater than
    // the upper one, and an empty list would give -1 as the upper.
    if (m_liste->count())
        m_liste->setCurrentRow(std::clamp(rang, 0, m_liste->count() - 1));
    // Once the last word is gone, this brings back the hint for an empty list.
    dis(QString());
    return true;
}
