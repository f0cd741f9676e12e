#include "app/Clavier.h"

#include "game/Cp1252.h"
#include "game/Regles.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Qt numbers the keys that are not characters from 0x01000000 up (Key_unknown excepted).
bool estToucheSpeciale(int touche)
{
    return touche >= Qt::Key_Escape && touche < Qt::Key_unknown;
}

} // namespace

QByteArray octetsTapes(const QKeyEvent &e)
{
    switch (e.key()) {
    case Qt::Key_Escape:
        return QByteArray(1, char(Regles::kReponse));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QByteArray(1, char(Regles::kEntree));
    // These type their control character on every desktop.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
        return versCp1252(e.text());
    default:
        // X11 gives Delete the text "\x7f", which is the game's code of "â".
        if (estToucheSpeciale(e.key()))
            return {};
        return versCp1252(e.text());
    }
}

QByteArray octetsComposes(const QInputMethodEvent &e)
{
    return versCp1252(e.commitString());
}
