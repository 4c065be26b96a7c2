/*
 * Schedules the pauses between a jump's steps and supplies inert applications and processes that
 * answer each query with nothing.
 */
#include "jump/jump_services.h"

void JumpWaits::after(int milliseconds, std::function<void()> next) const {
    // The QPointer turns null when the context object is destroyed; `next` is then dropped unrun,
    // along with whatever it owns.
    if (!context_) return;
    // The timer takes seconds: 700 ms becomes 0.7. Dividing by the integer 1000 would give 0.
    timers_.schedule(milliseconds / 1000.0, context_, std::move(next));
}

namespace {

class NoHostApps final : public HostApps {
public:
    std::optional<HostApp> applicationOwning(ProcessID) const override { return std::nullopt; }
    QList<HostApp> applicationsWithIdentifier(const QString&) const override { return {}; }
    std::optional<HostApp> frontmostApplication() const override { return std::nullopt; }
    void unhide(const HostApp&) override {}
    void restoreMinimisedWindows(const HostApp&) override {}
    void sendReopenEvent(const QString&) override {}
    bool activate(const HostApp&, bool) override { return false; }
};

class NoProcessTable final : public ProcessTable {
public:
    std::optional<ProcessID> parentProcessID(ProcessID) const override { return std::nullopt; }
    std::optional<qint64> processStartSeconds(ProcessID) const override { return std::nullopt; }
    std::optional<QString> processName(ProcessID) const override { return std::nullopt; }
};

}  // namespace

HostApps& noHostApps() {
    // Built on the first call and kept until the program ends, so a JumpServices may hold the
    // reference for as long as it likes.
    static NoHostApps apps;
    return apps;
}

const ProcessTable& noProcessTable() {
    static const NoProcessTable table;
    return table;
}
