/*
 * Both classes write calls down as the text of describe(), so a test compares plain strings in
 * order. The operations double either runs a completion inside perform or queues it until finish
 * names it, and its public flags and list decide which load steps are due. The feature double
 * completes a call at once, writes into a log that belongs to the test, and refuses the shell's
 * own operations by returning false.
 */
#pragma once
// Test stand-ins for the window's collaborators: operations that record each call and hold its
// completion until the test ends it, and a feature that records what the shell asks of it.

#include <QStringList>
#include <functional>
#include <map>

#include "activity/activity_feature.h"
#include "activity/activity_loading.h"

class RecordingActivityOperations final : public ActivityOperations {
public:
    void perform(const ActivityCall& call, const std::function<void()>& done) override {
        calls << call.describe();
        if (finishAtOnce) {
            if (done) done();
            return;
        }
        pending.push_back({call.describe(), done});
    }
    bool stepDue(const ActivityLoadStep& step) const override {
        // A guard whose flag is unset refuses the step before its list is looked at. Both flags
        // start false, so a guarded step is not due until the test sets its flag.
        if (step.statusGuard == ActivityStatusGuard::memoryAvailable && !memoryAvailable) return false;
        if (step.statusGuard == ActivityStatusGuard::threadsAvailable && !threadsAvailable) return false;
        if (step.whenEmpty) return !filledLists.contains(*step.whenEmpty);
        return true;
    }
    // Ends the oldest pending call of that description; false when none is pending.
    bool finish(const QString& description) {
        for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
            if (entry->first != description) continue;
            // The completion is copied and its entry erased before it runs, because done may call
            // perform or finish again, and either would change the vector under this iterator.
            std::function<void()> done = entry->second;
            pending.erase(entry);
            if (done) done();
            return true;
        }
        return false;
    }

    QStringList calls;
    std::vector<std::pair<QString, std::function<void()>>> pending;
    bool finishAtOnce = false;
    bool memoryAvailable = false;
    bool threadsAvailable = false;
    QList<ActivityList> filledLists;
};

// Performs every call that is not the shell's own, recording it.
class RecordingActivityFeature final : public ActivityFeature {
public:
    RecordingActivityFeature(ActivitySection section, QStringList& log) : section_(section), log_(log) {}

    ActivitySection section() const override { return section_; }
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override {
        if (arrangeFlags) arrangeFlags(flags);
    }
    bool perform(const ActivityCall& call, const std::function<void()>& done) override {
        if (isShellOperation(call.operation)) return false;
        log_ << call.describe();
        if (done) done();
        return true;
    }
    std::optional<QString> petSession(const QString& sessionID) const override {
        if (knownSessions.contains(sessionID)) return sessionID;
        return std::nullopt;
    }

    bool heldVoiceBusy() const override { return busy; }
    // A new widget without a parent is made on each call, so the caller has to take it over.
    QWidget* listBody(ActivityWindowHost&) override { return drawsList ? new QWidget : nullptr; }
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost&) override {
        if (!drawsList) return std::nullopt;
        ActivitySectionHeaderArguments header;
        header.section = section_;
        header.title = QStringLiteral("Listed ") + sectionTitle(section_);
        return header;
    }
    QWidget* listOverlay(ActivityWindowHost&) override { return drawsList ? new QWidget : nullptr; }

    std::function<void(ActivityRouteFlags&)> arrangeFlags;
    QStringList knownSessions;
    bool busy = false;
    bool drawsList = false;

private:
    ActivitySection section_;
    // Held by reference: the test's list has to outlive the feature.
    QStringList& log_;
};
