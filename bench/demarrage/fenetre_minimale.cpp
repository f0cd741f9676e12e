// The floor the toolkit sets: a bare Qt Widgets window of the game's size and colour.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget w;
    w.setFixedSize(331, 291);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(0, 255, 255));
    w.setPalette(p);
    w.setAutoFillBackground(true);
    w.show();
    return QApplication::exec();
}
