#pragma once
// How the model tells the views that something changed: each feature keeps its state in a
// ModelState, and every assignment to one of its Published members signals changed(), equal value
// or not, so that the views reading it render again. Initial values notify nobody. A reader that
// cares about one member only follows that member instead.

#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ModelState : public QObject {
    Q_OBJECT

public:
    explicit ModelState(QObject* parent = nullptr);

signals:
    void changed();
};

// Keeps one follower of one member; destroying it ends the following. It may outlive the member.
class PublishedSubscription {
public:
    PublishedSubscription() = default;
    explicit PublishedSubscription(std::shared_ptr<void> follower) : follower_(std::move(follower)) {}

private:
    std::shared_ptr<void> follower_;
};

template <typename T>
class Published {
public:
    using Follower = std::function<void(const T&)>;

    Published(ModelState& owner, T initial) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T value) {
        value_ = std::move(value);
        notifyFollowers();
        emit owner_.changed();
    }

    // Calls `follower` with the current value now and with every value assigned later, equal or
    // not, until the returned subscription is destroyed.
    [[nodiscard]] PublishedSubscription follow(Follower follower) {
        auto kept = std::make_shared<Follower>(std::move(follower));
        std::erase_if(followers_, [](const std::weak_ptr<Follower>& entry) { return entry.expired(); });
        followers_.push_back(kept);
        (*kept)(value_);
        return PublishedSubscription(kept);
    }

private:
    void notifyFollowers() {
        // A follower may subscribe or unsubscribe while it is called, so the list is copied first.
        std::vector<std::shared_ptr<Follower>> live;
        for (const std::weak_ptr<Follower>& entry : followers_)
            if (std::shared_ptr<Follower> follower = entry.lock()) live.push_back(std::move(follower));
        for (const std::shared_ptr<Follower>& follower : live) (*follower)(value_);
    }

    ModelState& owner_;
    T value_;
    std::vector<std::weak_ptr<Follower>> followers_;
};
