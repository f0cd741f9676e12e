#include "app/Clavier.h"

#include "game/Cp1252.h"

#include <QKeyEvent>

QByteArray octetsTapes(const QKeyEvent &e)
{
    switch (e.key()) {
    case Qt::Key_Escape:
        return QByteArray(1, char(27));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QByteArray(1, char(13));
    default:
        return versCp1252(e.text());
    }
}
