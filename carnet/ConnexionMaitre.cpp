/*
 * Asks the teacher for a login name and password and tries them on the school's server through the
 * class source. The button leads to connecte, which checks the fields and sends the call off the
 * window's thread; repond then closes the dialogue as accepted or rejected. While the call runs,
 * the busy signal shows the bar and disables the fields and buttons. demande wraps all this into
 * one blocking question with a yes or no answer.
 */
#include "carnet/ConnexionMaitre.h"

#include "carnet/AppelsServeur.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConnexionMaitre::ConnexionMaitre(SourceClasse &source, QWidget *parent)
    : QDialog(parent), m_source(source), m_appels(new AppelsServeur(this))
{
    setObjectName(QStringLiteral("ConnexionMaitre"));
    setWindowTitle(QStringLiteral("Carnet de la classe"));
    auto *racine = new QVBoxLayout(this);
    auto *explication = new QLabel(
        QStringLiteral("Pour l'enseignant : votre nom de connexion et votre mot de passe sur "
                       "le serveur de l'école."),
        this);
    explication->setWordWrap(true);
    racine->addWidget(explication);
    auto *formulaire = new QFormLayout;
    m_role = new QLineEdit(this);
    m_role->setObjectName(QStringLiteral("Role"));
    m_motDePasse = new QLineEdit(this);
    m_motDePasse->setObjectName(QStringLiteral("MotDePasse"));
    m_motDePasse->setEchoMode(QLineEdit::Password);
    formulaire->addRow(QStringLiteral("&Nom de connexion :"), m_role);
    formulaire->addRow(QStringLiteral("&Mot de passe :"), m_motDePasse);
    racine->addLayout(formulaire);
    m_occupe = new QProgressBar(this);
    // A range of 0 to 0 makes Qt show a bar that moves without a percentage, as the length of the
    // call is unknown.
    m_occupe->setRange(0, 0);
    m_occupe->setTextVisible(false);
    m_occupe->hide();
    racine->addWidget(m_occupe);
    auto *boutons = new QDialogButtonBox(this);
    m_seConnecter = boutons->addButton(QStringLiteral("Se connecter"), QDialogButtonBox::AcceptRole);
    m_seConnecter->setObjectName(QStringLiteral("SeConnecter"));
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    racine->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, this, &ConnexionMaitre::connecte);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_appels, &AppelsServeur::occupeChange, this, [this, boutons](bool occupe) {
        m_occupe->setVisible(occupe);
        boutons->setEnabled(!occupe);
        m_role->setEnabled(!occupe);
        m_motDePasse->setEnabled(!occupe);
    });
    avertis = [this](const QString &texte) {
        QMessageBox::warning(this, windowTitle(), texte);
    };
}

bool ConnexionMaitre::occupe() const
{
    return m_appels->occupe();
}

void ConnexionMaitre::connecte()
{
    // A second call is not started while the first is waiting, even if connecte is reached by
    // another way than the disabled button.
    if (occupe())
        return;
    // Spaces around the name do not count, so a name made only of spaces is empty; the password is
    // taken exactly as typed. The cursor goes to the first field that lacks something, the name
    // before the password.
    if (m_role->text().trimmed().isEmpty() || m_motDePasse->text().isEmpty()) {
        (m_role->text().trimmed().isEmpty() ? m_role : m_motDePasse)->setFocus();
        return;
    }
    const QString role = m_role->text().trimmed();
    QString passe = m_motDePasse->text();
    // The field forgets it at once; the copy lives until the server has it.
    m_motDePasse->clear();
    SourceClasse *source = &m_source;
    m_appels->lance<ReponseClasse>(
        [source, role, passe]() mutable {
            const ReponseClasse r = source->connecte(role, passe);
            passe.fill(u'\0');
            return r;
        },
        [this](const ReponseClasse &r) { repond(r); });
}

void ConnexionMaitre::repond(const ReponseClasse &reponse)
{
    if (reponse.fait) {
        accept();
        return;
    }
    // The warning comes before reject, so the teacher reads the reason while the dialogue is still
    // open. A refusal ends the dialogue: another try means opening it again.
    avertis(reponse.message.isEmpty()
                ? QStringLiteral("Le serveur de l'école a refusé la connexion.")
                : reponse.message);
    reject();
}

bool ConnexionMaitre::demande(SourceClasse &source, QWidget *parent)
{
    // The dialogue lives only for this call. True means that the server accepted the login; a
    // cancel and a refusal both give false.
    ConnexionMaitre dialogue(source, parent);
    return dialogue.exec() == QDialog::Accepted;
}
