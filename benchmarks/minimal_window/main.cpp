// The floor of the start-up benchmark: a minimal Qt Widgets program showing a window of the
// client's size. It links only Qt Widgets, so it pays what any Qt Widgets program pays to appear.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(340, 500);
    window.show();
    return QApplication::exec();
}
