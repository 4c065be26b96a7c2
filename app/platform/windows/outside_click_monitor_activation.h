#pragma once
// Outside clicks where the desktop reports no other application's presses: the application
// losing its activation is taken as the user clicking somewhere else.

#include <QObject>
#include <QPointer>

#include "platform/windows/outside_click_monitor.h"

class ActivationOutsideClickMonitor final : public OutsideClickMonitor {
public:
    ActivationOutsideClickMonitor() = default;
    ~ActivationOutsideClickMonitor() override;

    void install(std::function<void()> onClick) override;
    void remove() override;
    bool isInstalled() const override { return watch_ != nullptr; }

private:
    // Owns the connection and any queued report; deleting it drops both.
    QPointer<QObject> watch_;
};
