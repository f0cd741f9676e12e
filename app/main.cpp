#include "app/General.h"
#include "app/StyleVistalou.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistalou"));
    // The platform's style with the game's hint delay, for every window of the run.
    QApplication::setStyle(new StyleVistalou);

    TCadreGeneral cadre;
    cadre.show();
    return QApplication::exec();
}
