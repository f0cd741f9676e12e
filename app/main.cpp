#include "app/General.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistalou ?"));

    TCadreGeneral cadre;
    cadre.show();
    return QApplication::exec();
}
