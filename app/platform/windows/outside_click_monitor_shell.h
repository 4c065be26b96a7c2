#pragma once
// Outside clicks beside GNOME Shell: the display's own watch, and the shell's overview showing
// taken as a click elsewhere, since a press on Activities or the hot corner reaches no X window
// and moves no X focus.

#include <QDBusConnection>
#include <memory>

#include "platform/desktop/shell_overview_watch.h"
#include "platform/windows/outside_click_monitor.h"

class ShellOverviewOutsideClickMonitor final : public OutsideClickMonitor {
public:
    // `display` sees the presses the display reports; `bus` is the session bus the shell is on.
    ShellOverviewOutsideClickMonitor(std::unique_ptr<OutsideClickMonitor> display, const QDBusConnection& bus);
    ~ShellOverviewOutsideClickMonitor() override;

    void install(std::function<void()> onClick) override;
    void remove() override;
    bool isInstalled() const override { return display_->isInstalled(); }

private:
    std::unique_ptr<OutsideClickMonitor> display_;
    QDBusConnection bus_;
    // Exists while installed.
    std::unique_ptr<ShellOverviewWatch> overview_;
};
