// The floor the idle application is measured against: the least a Qt 6 Widgets tray program can
// be, with a tray icon and one small window shown, doing nothing until it is closed.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QPixmap dot(22, 22);
    dot.fill(Qt::darkGray);
    QSystemTrayIcon tray{QIcon(dot)};
    tray.setToolTip(QStringLiteral("Minimal tray program"));
    tray.show();
    QLabel window(QStringLiteral("Minimal tray program"));
    window.resize(320, 120);
    window.show();
    return QApplication::exec();
}
