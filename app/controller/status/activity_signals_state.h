#pragma once
// The attention marks of the Activity sections: the last "activity-signals" reply, its failure,
// the sections the user opened before any reply arrived, and the user's memory of what was seen
// (a cursor per section and the task inbox entries seen), kept in the preferences so that it
// survives relaunches.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/status/activity_section.h"
#include "models/status/activity_signals.h"
#include "platform/system/load_failure_log.h"

class ActivitySignalsState final : public ModelState {
public:
    static inline const QString cursorPrefix = QStringLiteral("activityCursor.");
    static inline const QString seenInboxKey = QStringLiteral("activitySeenInboxIDs");

    // The status is read to log a failure in the words the screen gives it.
    ActivitySignalsState(const ControllerServices& services, const CoreState& core, QObject* parent = nullptr);

    // The signals of the last successful load; once present, never absent again.
    Published<std::optional<ActivitySignals>> activitySignals{*this, std::nullopt};
    // The failure of the last load; cleared by the next success.
    Published<std::optional<QString>> activitySignalsError{*this, std::nullopt};
    // Raised each time a section is marked opened: the numbers and dots read the preferences, so
    // this change is what tells their views to read them again.
    Published<qint64> activityCursorVersion{*this, 0};

    // Reloads the signals, unless not forced and the last success is under a minute old (45 s
    // limit). done runs once it has ended, whatever the outcome.
    void loadActivitySignals(bool force, std::function<void()> done = {});
    // The user opened the section: its newest stamp becomes its cursor and, for tasks, the inbox
    // entries count as seen. Before the first reply the section waits in a queue for it.
    void markActivityOpened(ActivitySection section);

    std::optional<QString> activityCursor(ActivitySection section) const;
    std::optional<qint64> activityNumber(ActivitySection section) const;
    bool activityDot(ActivitySection section) const;

private:
    QStringList seenInboxIDs() const;

    const ControllerServices& services_;
    const CoreState& core_;
    std::optional<double> loadedAt_;
    QList<ActivitySection> pendingOpens_;
    HelperCallGroup calls_;
    LoadFailureLog failureLog_;
};
