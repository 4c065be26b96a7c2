#pragma once
// The 45-second check for new meetings while the Speakers section shows its meetings list with no
// review open. One loop exists per peek key (section, subview and open review); a change of key
// replaces it, so arriving at the list, or coming back to it, starts the wait from zero and leaving
// it stops the loop before its next peek.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "activity/activity_tabs.h"
#include "controller/voices/review_inbox_state.h"
#include "models/status/activity_section.h"
#include "models/time/timer_source.h"

// The open section's raw value ("home" without one), the subview's and the open review's session
// (empty without one), joined by "-".
QString speakerPeekKey(std::optional<ActivitySection> section, SpeakerSubview subview,
                       const std::optional<QString>& selectedSession);

// True when the key names the meetings list with no review open.
bool speakerPeekWanted(std::optional<ActivitySection> section, SpeakerSubview subview,
                       const std::optional<QString>& selectedSession);

class SpeakerPeekLoop final : public QObject {
public:
    static constexpr double peekIntervalSeconds = 45;

    // Starts waiting at once when `wanted` says the list is on screen; ends for good the first time
    // it says otherwise after a wait.
    SpeakerPeekLoop(TimerSource& timers, ReviewInboxState& inbox, std::function<bool()> wanted,
                    QObject* parent = nullptr);

private:
    void scheduleNext();
    void peek();

    TimerSource& timers_;
    ReviewInboxState& inbox_;
    std::function<bool()> wanted_;
};

// Holds the loop of the current key and replaces it when the key changes.
class SpeakerPeekTask {
public:
    SpeakerPeekTask(TimerSource& timers, ReviewInboxState& inbox) : timers_(timers), inbox_(inbox) {}

    void update(const QString& key, std::function<bool()> wanted);
    const QString& key() const { return key_; }

private:
    TimerSource& timers_;
    ReviewInboxState& inbox_;
    QString key_;
    std::unique_ptr<SpeakerPeekLoop> loop_;
};
