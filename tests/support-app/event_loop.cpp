// Event-loop waiting for tests.
#include "support-app/event_loop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const QDeadlineTimer deadline(timeoutMilliseconds);
    while (!condition()) {
        // Asks once more, as the condition may have come true since the loop tested it.
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The short sleep keeps the wait from spinning a processor while no events arrive.
        QThread::msleep(1);
    }
    return true;
}

void processPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
