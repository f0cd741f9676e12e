/*
 * Builds a modal question put to the adult and turns the answer into a set of game settings. The
 * constructor lays out the given lines, one button for each entry of the age table and a way to
 * skip. A click on an age stores its settings and then ends the dialog; demande() runs that loop
 * and reads the stored value once it has returned.
 */
#include "dialogs/Accueil.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

DialogueAge::DialogueAge(const QString &titre, const QStringList &lignes, QWidget *parent)
    // A caption and a close box: nothing to enlarge or hide.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DialogueAge"));
    setWindowTitle(titre);
    auto *colonne = new QVBoxLayout(this);
    colonne->setSpacing(10);
    for (const QString &ligne : lignes) {
        auto *texte = new QLabel(ligne, this);
        texte->setWordWrap(true);
        colonne->addWidget(texte);
    }
    auto *question = new QLabel(QStringLiteral("Quel âge a l'enfant ?"), this);
    question->setObjectName(QStringLiteral("question"));
    QFont gras = question->font();
    gras.setBold(true);
    question->setFont(gras);
    colonne->addSpacing(6);
    colonne->addWidget(question);

    // Made without a parent: addLayout() below hands it to the column, which then owns it.
    auto *ages = new QHBoxLayout;
    const auto reglages = reglagesParAge();
    for (std::size_t i = 0; i < reglages.size(); ++i) {
        // The age's first digit underlined: Alt and the digit choose it.
        auto *bouton = new QPushButton(QLatin1Char('&') + QString::fromUtf8(reglages[i].age), this);
        // Numbered by place in the table, not by age: the first entry is "age0", the second
        // "age1", in the same order as boutonsAges.
        bouton->setObjectName(QStringLiteral("age%1").arg(i));
        // Otherwise Enter could press a button nobody had picked, as QDialog makes its push
        // buttons auto-default.
        bouton->setAutoDefault(false);
        // Copied for the lambda, since the table is a local that is gone when a click comes.
        const ReglagesAge r = reglages[i];
        connect(bouton, &QPushButton::clicked, this, [this, r] {
            m_choix = r;
            accept();
        });
        ages->addWidget(bouton);
        boutonsAges << bouton;
    }
    colonne->addLayout(ages);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    boutonPasser = new QPushButton(QStringLiteral("&Passer"), this);
    boutonPasser->setObjectName(QStringLiteral("Passer"));
    boutonPasser->setAutoDefault(false);
    connect(boutonPasser, &QPushButton::clicked, this, &QDialog::reject);
    bas->addWidget(boutonPasser);
    colonne->addLayout(bas);

    // Lines of a comfortable length in the desktop's font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    setSizeGripEnabled(false);
    // The window keeps to the size its contents ask for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString DialogueAge::titreAccueil()
{
    return QStringLiteral("Bienvenue dans Vistalou ?");
}

QStringList DialogueAge::lignesAccueil()
{
    return {
        QStringLiteral("Vistalou ? est un jeu pour apprendre à reconnaître et à écrire les mots."),
        QStringLiteral("Une image apparaît avec son nom en dessous : l'enfant tape les lettres au "
                       "clavier, chaque bonne lettre se montre à sa place, et la touche Entrée "
                       "passe au mot suivant."),
        QStringLiteral("Selon l'âge de l'enfant, le jeu choisit l'exercice, les lettres et la "
                       "longueur des mots ; tout se change ensuite dans « Les paramètres »."),
    };
}

ReglagesAge DialogueAge::demande(QWidget *parent, const QString &titre, const QStringList &lignes)
{
    DialogueAge dialogue(titre, lignes, parent);
    dialogue.exec();
    // The result of exec() is not needed: Escape, the close box and "Passer" all leave the choice
    // empty, which gives the fallback.
    return dialogue.choix().value_or(reglagesSansAge());
}
