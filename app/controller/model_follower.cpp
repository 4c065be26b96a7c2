// Coalescing the model's change signals into one refresh per event-loop turn.
#include "controller/model_follower.h"

#include <QTimer>

ModelFollower::ModelFollower(QObject* owner, std::initializer_list<ModelState*> states, std::function<void()> refresh)
    : QObject(owner), refresh_(std::move(refresh)) {
    for (ModelState* state : states) connect(state, &ModelState::changed, this, &ModelFollower::schedule);
}

void ModelFollower::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        refresh_();
    });
}
