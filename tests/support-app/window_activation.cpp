// Window activation for tests, through the platform as the application's own windows are
// activated, rather than by setting Qt's active window behind its back.
#include "support-app/window_activation.h"

#include <QApplication>
#include <QWidget>

#include "support-app/event_loop.h"

bool activateForTest(QWidget& window) {
    window.activateWindow();
    return processEventsUntil([&window] { return QApplication::activeWindow() == window.window(); }, 5'000);
}
