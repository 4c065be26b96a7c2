#pragma once
// An outside-click watch that tests click by hand, counting how often it was installed and removed.

#include "platform/windows/outside_click_monitor.h"

class FakeOutsideClickMonitor final : public OutsideClickMonitor {
public:
    void install(std::function<void()> onClick) override {
        onClick_ = std::move(onClick);
        ++installs;
    }
    void remove() override {
        if (!onClick_) return;
        onClick_ = {};
        ++removals;
    }
    bool isInstalled() const override { return bool(onClick_); }

    // A press in another application's window; a press in one of ours never reaches the watch.
    void clickElsewhere() const {
        if (onClick_) onClick_();
    }

    int installs = 0;
    int removals = 0;

private:
    std::function<void()> onClick_;
};
