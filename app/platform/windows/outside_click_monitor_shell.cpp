// Installing the display's watch and the shell's overview watch together.
#include "platform/windows/outside_click_monitor_shell.h"

// Feeds one callback from two sources that are started and stopped together, the wrapped monitor
// and the overview watch.
ShellOverviewOutsideClickMonitor::ShellOverviewOutsideClickMonitor(std::unique_ptr<OutsideClickMonitor> display,
                                                                   const QDBusConnection& bus)
    : display_(std::move(display)), bus_(bus) {}

ShellOverviewOutsideClickMonitor::~ShellOverviewOutsideClickMonitor() { remove(); }

void ShellOverviewOutsideClickMonitor::install(std::function<void()> onClick) {
    remove();
    // Copied here and moved on the next line; in the other order the overview would get an emptied
    // callback.
    overview_ = std::make_unique<ShellOverviewWatch>(bus_, onClick);
    display_->install(std::move(onClick));
}

void ShellOverviewOutsideClickMonitor::remove() {
    display_->remove();
    overview_.reset();
}
