// Loading the marks, remembering what the user opened, and the numbers and dots they give.
#include "controller/status/activity_signals_state.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace {

constexpr double loadLimitSeconds = 45;
constexpr double reuseSeconds = 60;

}  // namespace

ActivitySignalsState::ActivitySignalsState(const ControllerServices& services, const CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core),
      failureLog_(services.desktop.log, QStringLiteral("activity-signals"), QStringLiteral("failed: ")) {}

// Every path ends by calling done if one was given: at once when the signals are reused, otherwise
// from the helper's callback. StatusRefresh relies on this to end its cycle.
void ActivitySignalsState::loadActivitySignals(bool force, std::function<void()> done) {
    // A clock set back gives a negative age, which also counts as fresh.
    const bool fresh = loadedAt_ && services_.clock.uptime() - *loadedAt_ < reuseSeconds;
    // With a success at uptime 100, an unforced call at 159 reuses the signals, while one at 160
    // has reached the limit and loads again.
    if (!force && fresh) {
        if (done) done();
        return;
    }
    HelperRequest request(QStringList{QStringLiteral("activity-signals")}, loadLimitSeconds);
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.succeeded()) {
            activitySignals.setKeepingEqual(ActivitySignals(result.response().details));
            activitySignalsError.set(std::nullopt);
            // The age runs from the arrival of a good reply. A failure leaves it alone, so signals
            // that are still fresh are reused even after a forced load has failed.
            loadedAt_ = services_.clock.uptime();
            failureLog_.succeeded();
            // The queue is emptied before it is replayed, and the signals were set above.
            // Otherwise markActivityOpened would put the sections back in the queue instead of
            // marking them.
            const QList<ActivitySection> queued = std::exchange(pendingOpens_, {});
            for (const ActivitySection section : queued) markActivityOpened(section);
        } else if (!result.wasCancelled()) {
            const QString description = result.error().errorDescription();
            activitySignalsError.set(description);
            failureLog_.failed(core_.status.get(), description);
        }
        if (done) done();
    }));
}

void ActivitySignalsState::markActivityOpened(ActivitySection section) {
    if (!activitySignals.get()) {
        if (!pendingOpens_.contains(section)) pendingOpens_.append(section);
        return;
    }
    const std::optional<ActivitySignals::Mark> mark = activitySignals->value().mark(sectionRawValue(section));
    // Without a mark nothing is stored, so the version is not raised either.
    if (!mark) return;
    // A missing or empty stamp keeps the cursor already stored.
    if (mark->newest && !mark->newest->isEmpty())
        services_.preferences.setString(cursorPrefix + sectionRawValue(section), *mark->newest);
    // The seen list only grows: stored "b" with "a" and "b" in the mark becomes "a", "b". It is
    // sorted because a QSet has no stable order, which would make equal sets look different in the
    // preferences.
    if (section == ActivitySection::tasks && !mark->inboxIDs.isEmpty()) {
        const QStringList stored = seenInboxIDs();
        QSet<QString> seen(stored.cbegin(), stored.cend());
        for (const QString& id : mark->inboxIDs) seen.insert(id);
        QStringList sorted(seen.cbegin(), seen.cend());
        std::sort(sorted.begin(), sorted.end());
        services_.preferences.setArray(seenInboxKey, QVariant(sorted).toList());
    }
    // This comes after the writes, since views that react to it read the preferences straight
    // away.
    activityCursorVersion.set(activityCursorVersion.get() + 1);
}

std::optional<QString> ActivitySignalsState::activityCursor(ActivitySection section) const {
    return ActivitySignals::validCursor(services_.preferences.stringValue(cursorPrefix + sectionRawValue(section)),
                                        services_.clock.now());
}

// No number at all before the first reply. After it, a section without a mark still gets one,
// worked out with zero unseen entries.
std::optional<qint64> ActivitySignalsState::activityNumber(ActivitySection section) const {
    if (!activitySignals.get()) return std::nullopt;
    const QString key = sectionRawValue(section);
    qint64 unseen = 0;
    if (const std::optional<ActivitySignals::Mark> mark = activitySignals->value().mark(key)) {
        const QStringList seenList = seenInboxIDs();
        const QSet<QString> seen(seenList.cbegin(), seenList.cend());
        // With inbox entries "a", "b" and "c" and only "b" seen, this gives 2.
        unseen = std::count_if(mark->inboxIDs.cbegin(), mark->inboxIDs.cend(),
                               [&seen](const QString& id) { return !seen.contains(id); });
    }
    return activitySignals->value().number(key, unseen);
}

bool ActivitySignalsState::activityDot(ActivitySection section) const {
    if (!activitySignals.get()) return false;
    const std::optional<ActivitySignals::Mark> mark = activitySignals->value().mark(sectionRawValue(section));
    if (!mark) return false;
    return ActivitySignals::hasNewer(mark->newest, activityCursor(section));
}

QStringList ActivitySignalsState::seenInboxIDs() const {
    // A list never stored reads as empty, so every inbox entry counts as unseen.
    return services_.preferences.stringArrayValue(seenInboxKey).value_or(QStringList());
}
