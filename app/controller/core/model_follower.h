#pragma once
// Lets a view redraw from the model: every change the given feature states publish schedules one
// refresh on the next turn of the event loop, so a burst of changes redraws once, and a button
// that started the change is never destroyed inside its own click.
//
// A view that builds its body anew gives what it draws as a key (the values it draws, or the model
// values its drawing is made from, in a tuple or joined by `kivDrawnKey`): the follower then
// redraws only when the key differs from the one of the last redraw, so a publish that changes
// nothing the view shows (a status tick, a feed change elsewhere) leaves the body, and the user's
// place in it, alone.

#include <QObject>
#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

#include "controller/core/model_state.h"

// The key of what a view drew last: says whether a new key differs from it, and keeps the new one.
template <class Key>
class KivShownKey {
public:
    bool changed(Key key) {
        if (shown_ && *shown_ == key) return false;
        shown_ = std::move(key);
        return true;
    }

private:
    std::optional<Key> shown_;
};

class ModelFollower final : public QObject {
    Q_OBJECT
public:
    // Stops with `owner`.
    ModelFollower(QObject* owner, std::initializer_list<ModelState*> states, std::function<void()> refresh);
    // Redraws at once, then again on a publish only when the key `drawnKey` returns changed.
    template <std::invocable DrawnKey>
    ModelFollower(QObject* owner, std::initializer_list<ModelState*> states, DrawnKey drawnKey,
                  std::function<void()> refresh)
        : ModelFollower(owner, states, std::move(refresh)) {
        using Key = std::decay_t<std::invoke_result_t<DrawnKey&>>;
        keyChanged_ = [drawnKey = std::move(drawnKey), shown = KivShownKey<Key>()]() mutable {
            return shown.changed(drawnKey());
        };
        redraw();
    }

    // Redraws now whatever the key says (the view changed something of its own that it draws) and
    // keeps the key; with no key, just redraws.
    void redraw();
    // Follows now, as on a publish (a view's own state it draws from changed): redraws when the
    // key changed; with no key, just redraws.
    void follow();
    // A paused follower redraws nothing (its view is out of sight, kept for later); resumed, it
    // follows at once when something was published meanwhile.
    void setPaused(bool paused);

private:
    void schedule();

    std::function<void()> refresh_;
    // Takes the key of now and says whether it differs from the last one.
    std::function<bool()> keyChanged_;
    bool scheduled_ = false;
    bool paused_ = false;
    bool missed_ = false;
};

// The values a view draws, joined into one key (a separator no text carries between them).
QString kivDrawnKey(const QStringList& values);
// A value that may be absent, as a part of such a key (absent and empty differ).
QString kivDrawnPart(const std::optional<QString>& value);
QString kivDrawnPart(bool value);
