/*
 * Draws a multiplication from a seed, shows it in a dialog and checks the answer typed. demande is
 * the way in: it picks the seed, has tiree build the question, runs the dialog and turns its
 * result into a bool. The dialog keeps its own copy of the question, and valide compares the field
 * with it through juste.
 */
#include "carnet/QuestionAdulte.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <random>

namespace {

// The position in the table is the number itself, so a draw from 3 to 9 is used directly as an
// index.
const char *const kNombres[] = {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept",
                                "huit", "neuf"};

} // namespace

QuestionAdulte QuestionAdulte::tiree(uint32_t graine)
{
    std::mt19937 generateur(graine);
    std::uniform_int_distribution<int> nombre(3, 9);
    // Two separate statements fix the order of the draws, so a seed gives the same question again
    // with the same standard library. Drawing 7 then 8 gives "Combien font sept fois huit ?" and
    // the answer 56.
    const int a = nombre(generateur);
    const int b = nombre(generateur);
    return {QStringLiteral("Combien font %1 fois %2 ?")
                .arg(QString::fromUtf8(kNombres[a]), QString::fromUtf8(kNombres[b])),
            a * b};
}

bool QuestionAdulte::juste(const QString &saisie) const
{
    static const QRegularExpression chiffres(QStringLiteral("^[0-9]{1,3}$"));
    const QString s = saisie.trimmed();
    // The pattern rules out signs, letters and an empty field before toInt is compared. " 56 " is
    // trimmed and accepted, and "056" also counts as 56.
    return chiffres.match(s).hasMatch() && s.toInt() == reponse;
}

DialogueQuestionAdulte::DialogueQuestionAdulte(const QuestionAdulte &question, QWidget *parent)
    : QDialog(parent), m_question(question)
{
    setObjectName(QStringLiteral("QuestionAdulte"));
    setWindowTitle(QStringLiteral("Carnet des parents"));
    auto *disposition = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Le carnet est pour les adultes. Pour l'ouvrir, répondez en chiffres :"),
        this);
    intro->setWordWrap(true);
    auto *texte = new QLabel(question.texte, this);
    texte->setObjectName(QStringLiteral("TexteQuestion"));
    QFont gras = texte->font();
    gras.setBold(true);
    texte->setFont(gras);
    m_champ = new QLineEdit(this);
    m_champ->setObjectName(QStringLiteral("Reponse"));
    m_champ->setMaxLength(3);
    m_champ->setInputMethodHints(Qt::ImhDigitsOnly);
    texte->setBuddy(m_champ);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ouvrir"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    disposition->addWidget(intro);
    disposition->addWidget(texte);
    disposition->addWidget(m_champ);
    disposition->addWidget(boutons);
    // Ok goes through valide rather than straight to accept, otherwise any answer would open the
    // notebook.
    connect(boutons, &QDialogButtonBox::accepted, this, &DialogueQuestionAdulte::valide);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_champ->setFocus();
}

void DialogueQuestionAdulte::valide()
{
    // A wrong answer closes the dialog instead of leaving it open for another try at the same
    // question.
    if (m_question.juste(m_champ->text()))
        accept();
    else
        reject();
}

bool DialogueQuestionAdulte::demande(QWidget *parent)
{
    // The acceptance suite, which cannot read the screen, fixes the question; a child cannot
    // set a program's environment.
    bool fixe = false;
    const uint32_t donnee = qEnvironmentVariableIntValue("VISTALOU_GRAINE_QUESTION", &fixe);
    // The flag decides, not the value, so 0 can be a fixed seed. A variable that is unset or not a
    // number leaves the flag false, and the low 32 bits of the clock are used.
    const auto graine = fixe ? donnee : uint32_t(QDateTime::currentMSecsSinceEpoch());
    DialogueQuestionAdulte dialogue(QuestionAdulte::tiree(graine), parent);
    return dialogue.exec() == QDialog::Accepted;
}
