#pragma once

#include <QDialog>

class QTextEdit;
class TGlimaud;

// The rules dialog "La règle du jeu": what the game teaches and how the parameters adapt it,
// white on navy, closed by its Quit picture or its close box.
class TOKBottomDlgLogo : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLargeurClient = 408;
    static constexpr int kHauteurClient = 352;

    explicit TOKBottomDlgLogo(QWidget *owner = nullptr);

    QTextEdit *Memo1 = nullptr;
    TGlimaud *Glimaud2 = nullptr;

    void QuitteAproposdeMorbalin();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
