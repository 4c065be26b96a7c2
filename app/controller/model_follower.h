#pragma once
// Lets a view redraw from the model: every change the given feature states publish schedules one
// refresh on the next turn of the event loop, so a burst of changes redraws once, and a button
// that started the change is never destroyed inside its own click.

#include <QObject>
#include <functional>
#include <initializer_list>

#include "controller/model_state.h"

class ModelFollower final : public QObject {
    Q_OBJECT
public:
    // Stops with `owner`.
    ModelFollower(QObject* owner, std::initializer_list<ModelState*> states, std::function<void()> refresh);

private:
    void schedule();

    std::function<void()> refresh_;
    bool scheduled_ = false;
};
