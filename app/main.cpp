#include "app/General.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));

    TCadreGeneral cadre;
    cadre.show();
    return QApplication::exec();
}
