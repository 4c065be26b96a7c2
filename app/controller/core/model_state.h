#pragma once
// How the model tells the views that something changed: each feature keeps its state in a
// ModelState, and every assignment to one of its Published members signals changed(), equal value
// or not, so that the views reading it render again. Initial values notify nobody. A reader that
// cares about one member only follows that member instead. A value costly to build that the idle
// application may never show (decoded images) can be built at its first read instead.

#include <QObject>
#include <functional>
#include <memory>
#include <type_traits>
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

// Whether a member may be given a value built at its first read (setWhenRead). Only such members
// check for a build on each read, so the many others read as plainly as a field.
enum class PublishedBuild { atOnce, whenRead };

template <typename T, PublishedBuild Build = PublishedBuild::atOnce>
class Published {
public:
    using Follower = std::function<void(const T&)>;

    Published(ModelState& owner, T initial) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const {
        if constexpr (buildsWhenRead)
            if (reading_ != Reading::read) [[unlikely]] firstRead();
        return value_;
    }
    const T* operator->() const { return &get(); }

    void set(T value) {
        if constexpr (buildsWhenRead) {
            if (reading_ == Reading::pending) reading_ = Reading::unread;
            build_ = nullptr;
        }
        value_ = std::move(value);
        notifyFollowers();
        emit owner_.changed();
    }

    // As set, but a value equal to the one held leaves that one in place: rows the model keeps
    // between a window's openings stay where they were made, rather than moving at each load into
    // the freed memory around a window's views, where each keeps a page of it from being given back
    // once the window goes. Only for values whose equality compares every member.
    void setKeepingEqual(T value)
        requires(Build == PublishedBuild::atOnce)
    {
        if (value != value_) value_ = std::move(value);
        notifyFollowers();
        emit owner_.changed();
    }

    // The value `build` makes, built at the first read rather than now. Until then nobody is told
    // of it, as nobody has seen the one before; a value that was read is built at once and set.
    void setWhenRead(std::function<T()> build)
        requires(Build == PublishedBuild::whenRead)
    {
        if (reading_ == Reading::read) return set(build());
        build_ = std::move(build);
        reading_ = Reading::pending;
    }

    // Calls `follower` with the current value now and with every value assigned later, equal or
    // not, until the returned subscription is destroyed.
    [[nodiscard]] PublishedSubscription follow(Follower follower) {
        const std::shared_ptr<Follower> kept = subscribe(std::move(follower));
        (*kept)(get());
        return PublishedSubscription(kept);
    }

    // Calls `watcher` now and at every later assignment without reading the value, so that one
    // built at its first read stays unbuilt until the watcher itself reads it.
    [[nodiscard]] PublishedSubscription watch(std::function<void()> watcher) {
        const std::shared_ptr<Follower> kept = subscribe([watcher](const T&) { watcher(); });
        watcher();
        return PublishedSubscription(kept);
    }

private:
    // Whether the value was read yet, and whether it waits to be built then.
    enum class Reading : unsigned char { unread, pending, read };

    // Out of line: every read of every member passes here until its first, and few have a build.
    [[gnu::noinline, gnu::cold]] void firstRead() const {
        const bool build = reading_ == Reading::pending;
        reading_ = Reading::read;
        // Built as an initial value is given: nobody is told.
        if (build) value_ = std::exchange(build_, nullptr)();
    }

    std::shared_ptr<Follower> subscribe(Follower follower) {
        auto kept = std::make_shared<Follower>(std::move(follower));
        std::erase_if(followers_, [](const std::weak_ptr<Follower>& entry) { return entry.expired(); });
        followers_.push_back(kept);
        return kept;
    }

    void notifyFollowers() {
        // A follower may subscribe or unsubscribe while it is called, so the list is copied first.
        std::vector<std::shared_ptr<Follower>> live;
        for (const std::weak_ptr<Follower>& entry : followers_)
            if (std::shared_ptr<Follower> follower = entry.lock()) live.push_back(std::move(follower));
        for (const std::shared_ptr<Follower>& follower : live) (*follower)(value_);
    }

    ModelState& owner_;
    mutable T value_;
    static constexpr bool buildsWhenRead = Build == PublishedBuild::whenRead;
    struct NoBuild {};
    [[no_unique_address]] mutable std::conditional_t<buildsWhenRead, std::function<T()>, NoBuild> build_;
    [[no_unique_address]] mutable std::conditional_t<buildsWhenRead, Reading, NoBuild> reading_{};
    std::vector<std::weak_ptr<Follower>> followers_;
};
