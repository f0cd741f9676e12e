#pragma once

#include "controls/Fenetres.h"

class QTextEdit;
class TGlimaud;

// The rules dialog "La règle du jeu": what the game teaches and how the parameters adapt it,
// white on navy, closed by its Quit picture, its close box or Escape.
class TOKBottomDlgLogo : public DialogueJeu {
    Q_OBJECT

public:
    static constexpr int kLargeurClient = 408;
    static constexpr int kHauteurClient = 352;

    explicit TOKBottomDlgLogo(QWidget *proprietaire = nullptr);

    QTextEdit *Memo1 = nullptr;
    TGlimaud *Glimaud2 = nullptr;

    void QuitteAproposdeMorbalin();
};
