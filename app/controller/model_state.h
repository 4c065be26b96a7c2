#pragma once
// How the model tells the views that something changed: each feature keeps its state in a
// ModelState, and every assignment to one of its Published members signals changed(), equal value
// or not, so that the views reading it render again. Initial values notify nobody.

#include <QObject>
#include <utility>

class ModelState : public QObject {
    Q_OBJECT

public:
    explicit ModelState(QObject* parent = nullptr);

signals:
    void changed();
};

template <typename T>
class Published {
public:
    Published(ModelState& owner, T initial) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T value) {
        value_ = std::move(value);
        emit owner_.changed();
    }

private:
    ModelState& owner_;
    T value_;
};
