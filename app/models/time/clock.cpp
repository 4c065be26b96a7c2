// The real clock: system wall time and the steady clock.
#include "models/time/clock.h"

#include <chrono>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        // With no zone passed, the result is in local time.
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
    }

    double uptime() const override {
        // The steady clock's starting point is unspecified, so only the difference between two
        // readings means anything.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

const Clock& Clock::system() {
    // Built on the first call; the language makes that initialisation thread-safe.
    static const SystemClock clock;
    return clock;
}
