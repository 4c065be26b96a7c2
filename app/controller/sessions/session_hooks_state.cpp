// Checking and installing the coding agents' hooks through the helper.
#include "controller/sessions/session_hooks_state.h"

namespace {

constexpr double hooksCheckIntervalSeconds = 60;
constexpr double hooksStatusLimitSeconds = 15;
constexpr double installLimitSeconds = 40;

HelperRequest hooksRequest(const QString& subcommand, double limit) {
    return HelperRequest(QStringList{subcommand}, limit);
}

// Gives nullopt when the field is absent or not a string. Each caller picks its own fallback:
// "unreachable" for a check, "installed" for an install that succeeded.
std::optional<QString> stateOf(const HelperResult& result) {
    return result.response().details.value(QStringLiteral("state")).stringValue();
}

}  // namespace

SessionHooksState::SessionHooksState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), services_(services) {}

void SessionHooksState::refreshSessionHooksStatus(bool force, std::function<void()> done) {
    const QDateTime now = services_.clock.now();
    // Compared in milliseconds: 59,999 ms after the last start is skipped, 60,000 ms runs. A clock
    // set back gives a negative difference, which is skipped too.
    if (!force && checkedAt_ && checkedAt_->msecsTo(now) < hooksCheckIntervalSeconds * 1000) {
        if (done) done();
        return;
    }
    // Stamped at the start, so a second unforced call while this check still runs is skipped, and
    // its done runs at once, before the answer is in.
    checkedAt_ = now;
    const quint64 request = nextRequest_++;
    calls_.add(services_.helper.run(
        hooksRequest(QStringLiteral("session-hooks-status"), hooksStatusLimitSeconds), this,
        [this, request, done = std::move(done)](const HelperResult& result) {
            // If check 1 is still running when install 2 succeeds, lastApplied_ becomes 2 and the
            // late answer of check 1 is dropped. Its done still runs below.
            if (isCurrent(request)) {
                applied(request);
                // A cancelled check (the model going away) counts as failed, like any other.
                sessionHooksState.set(result.succeeded() ? stateOf(result).value_or(QStringLiteral("unreachable"))
                                                         : QStringLiteral("unreachable"));
            }
            if (done) done();
        }));
}

void SessionHooksState::installSessionHooks() {
    if (sessionHooksInstalling.get()) return;
    sessionHooksInstalling.set(true);
    sessionHooksNote.set(std::nullopt);
    const quint64 request = nextRequest_++;
    services_.helper.run(hooksRequest(QStringLiteral("session-hooks-install"), installLimitSeconds), this,
                         [this, request](const HelperResult& result) {
                             // Only a successful install takes its place in the order. A failed
                             // one leaves the state and lastApplied_ alone, so a check that began
                             // earlier can still apply its answer.
                             if (result.succeeded()) {
                                 applied(request);
                                 sessionHooksState.set(stateOf(result).value_or(QStringLiteral("installed")));
                                 sessionHooksNote.set(installedNote);
                             } else {
                                 // The helper's refusal is shown as it words it.
                                 sessionHooksNote.set(result.error().errorDescription());
                             }
                             sessionHooksInstalling.set(false);
                         });
}
