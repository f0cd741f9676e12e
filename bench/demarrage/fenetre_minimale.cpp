// The floor the toolkit sets: a bare Qt Widgets window of the game's size and colour. Built
// with -DAVEC_ENFANT it holds one empty child widget: Qt then starts its accessibility bridge
// (a D-Bus connection) before it maps the window instead of after, as for any window with
// controls, which moves the map later but not the first paint.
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
#ifdef AVEC_ENFANT
    QWidget enfant(&w);
    enfant.setGeometry(100, 100, 10, 10);
#endif
    w.show();
    return QApplication::exec();
}
