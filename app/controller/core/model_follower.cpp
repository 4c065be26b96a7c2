// Coalescing the model's change signals into one refresh per event-loop turn.
#include "controller/core/model_follower.h"

#include <QStringList>
#include <QTimer>

ModelFollower::ModelFollower(QObject* owner, std::initializer_list<ModelState*> states, std::function<void()> refresh)
    : QObject(owner), refresh_(std::move(refresh)) {
    for (ModelState* state : states) connect(state, &ModelState::changed, this, &ModelFollower::schedule);
}

void ModelFollower::redraw() {
    // The answer is ignored; asking stores the present key, against which the next follow()
    // compares.
    if (keyChanged_) keyChanged_();
    refresh_();
}

void ModelFollower::schedule() {
    if (paused_) {
        missed_ = true;
        return;
    }
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before following, so that a change published during the refresh schedules
        // another pass.
        scheduled_ = false;
        // The view may have been paused after this turn was scheduled.
        if (paused_)
            missed_ = true;
        else
            follow();
    });
}

void ModelFollower::setPaused(bool paused) {
    paused_ = paused;
    if (paused_ || !missed_) return;
    missed_ = false;
    follow();
}

void ModelFollower::follow() {
    if (keyChanged_ && !keyChanged_()) return;
    refresh_();
}

// The separator keeps "ab", "c" apart from "a", "bc", which would otherwise join alike.
QString kivDrawnKey(const QStringList& values) { return values.join(QChar(0x1f)); }

// Absent gives an empty part, while an empty text gives "+".
QString kivDrawnPart(const std::optional<QString>& value) { return value ? QLatin1Char('+') + *value : QString(); }

QString kivDrawnPart(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
