// The floor the toolkit sets: a bare Qt Widgets window of the game's size and colour (at a
// zoom given as the game takes it). Built
// with -DAVEC_ENFANT it holds one empty child widget: Qt then starts its accessibility bridge
// (a D-Bus connection) before it maps the window instead of after, as for any window with
// controls, which moves the map later but not the first paint.
#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <algorithm>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // --zoom N: the size of the game's window at that zoom.
    const QStringList arguments = QApplication::arguments();
    const qsizetype i = arguments.indexOf(QStringLiteral("--zoom"));
    const int zoom = i > 0 && i + 1 < arguments.size() ? std::max(1, arguments[i + 1].toInt()) : 1;
    QWidget w;
    w.setFixedSize(331 * zoom, 291 * zoom);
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
