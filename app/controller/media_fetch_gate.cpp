/*
 * Grants slots by callback; a released slot goes straight to the first waiter, which leaves the
 * free count unchanged.
 */
#include "controller/media_fetch_gate.h"

void MediaFetchGate::acquire(std::function<void()> granted) {
    if (available_ > 0) {
        --available_;
        granted();
        return;
    }
    waiting_.append(std::move(granted));
}

void MediaFetchGate::release() {
    if (!waiting_.isEmpty()) {
        const std::function<void()> next = waiting_.takeFirst();
        next();
        return;
    }
    if (available_ < slotCount) ++available_;
}
