/*
 * Counts free fetch slots and parks callers as closures while none is free. A released slot passes
 * straight to the first waiter, so the count moves only when nobody waits. Each grant needs one
 * matching release.
 */
#include "controller/media/media_fetch_gate.h"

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
        // Taken off the list before it runs, because the closure may call acquire or release
        // itself and change the list.
        const std::function<void()> next = waiting_.takeFirst();
        next();
        return;
    }
    if (available_ < slotCount) ++available_;
}

QString MediaFetchError::errorDescription() const {
    if (invalid_) return QStringLiteral("Kiv returned an invalid attachment response.");
    if (state_ == QLatin1String("expired")) return QStringLiteral("This attachment has expired.");
    if (state_ == QLatin1String("missing")) return QStringLiteral("This attachment is no longer available.");
    if (state_ == QLatin1String("unauthorized"))
        return QStringLiteral("Attachment access is unauthorized. Refresh the pairing token.");
    if (state_ == QLatin1String("offline")) return QStringLiteral("The Kiv server is offline.");
    if (state_ == QLatin1String("invalid")) return QStringLiteral("Kiv could not verify this attachment's contents.");
    return QStringLiteral("This attachment is unavailable.");
}
