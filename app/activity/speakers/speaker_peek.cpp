/*
 * Repeats a wait and a peek at the review inbox for as long as the wanted callback agrees. Each
 * wait is scheduled only after the previous peek has reported back, so peeks of one loop don't
 * overlap.
 */
#include "activity/speakers/speaker_peek.h"

#include <QPointer>

QString speakerPeekKey(std::optional<ActivitySection> section, SpeakerSubview subview,
                       const std::optional<QString>& selectedSession) {
    return QStringList{section ? sectionRawValue(*section) : QStringLiteral("home"),
                       tabRawValue(subview),
                       selectedSession.value_or(QString())}
        .join(QLatin1Char('-'));
}

bool speakerPeekWanted(std::optional<ActivitySection> section, SpeakerSubview subview,
                       const std::optional<QString>& selectedSession) {
    return section == ActivitySection::speakers && subview == SpeakerSubview::meetings && !selectedSession;
}

SpeakerPeekLoop::SpeakerPeekLoop(TimerSource& timers, ReviewInboxState& inbox, std::function<bool()> wanted,
                                 QObject* parent)
    : QObject(parent), timers_(timers), inbox_(inbox), wanted_(std::move(wanted)) {
    if (wanted_()) scheduleNext();
}

void SpeakerPeekLoop::scheduleNext() {
    // Scheduled with this loop as context: a replaced loop's wait never fires.
    timers_.schedule(peekIntervalSeconds, this, [this] { peek(); });
}

void SpeakerPeekLoop::peek() {
    // Returning without scheduling is what ends the loop; only a new loop starts the checks again.
    if (!wanted_()) return;
    // The peek may finish after this loop has been replaced, and the guarded pointer is then null.
    QPointer<SpeakerPeekLoop> self(this);
    // A failed peek changes nothing; the loop goes on to its next wait either way.
    inbox_.peekReviewableMeetings([self] {
        if (self) self->scheduleNext();
    });
}

void SpeakerPeekTask::update(const QString& key, std::function<bool()> wanted) {
    // With an unchanged key the running wait goes on and the `wanted` passed in is ignored.
    if (loop_ && key == key_) return;
    key_ = key;
    loop_ = std::make_unique<SpeakerPeekLoop>(timers_, inbox_, std::move(wanted));
}
