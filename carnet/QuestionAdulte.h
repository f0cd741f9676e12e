#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;

// The question before the notebook: a multiplication written in words ("sept fois huit"),
// answered in digits. A child of three to seven can neither read nor work it out, and two
// digits are not found by chance; an adult answers in a few seconds.
struct QuestionAdulte {
    QString texte;
    int reponse = 0;

    // A new question from a seed: both numbers from 3 to 9, so that every answer has two
    // digits or is at least 9.
    static QuestionAdulte tiree(uint32_t graine);
    // Whether a typed answer is the right one: digits only, spaces around allowed.
    bool juste(const QString &saisie) const;
};

// The question in a small dialog; accepted only with the right answer: a wrong or empty one,
// Escape or the close box just close it.
class DialogueQuestionAdulte : public QDialog {
    Q_OBJECT

public:
    explicit DialogueQuestionAdulte(const QuestionAdulte &question, QWidget *parent = nullptr);
    QLineEdit *champ() const { return m_champ; }

    // Asks a new question (from the clock); true when it was answered right.
    static bool demande(QWidget *parent);

private:
    void valide();

    QuestionAdulte m_question;
    QLineEdit *m_champ = nullptr;
};
