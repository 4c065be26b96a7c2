#pragma once
// The desktop's running applications as the jump sees them: the one a process id owns, where to
// find one by its identifier, which one is in front, and bringing one forward.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "platform/system/process_table.h"

struct HostApp {
    ProcessID pid = 0;
    // The application's identifier (on Linux its window class); empty when it has none.
    QString identifier;
    QString name;
    // A regular application shows windows the user can switch to; others (agents, tools) do not.
    bool regular = false;

    bool operator==(const HostApp&) const = default;
};

class HostApps {
public:
    virtual ~HostApps() = default;
    // The running application whose process is this one, whatever its kind; none when none is.
    virtual std::optional<HostApp> applicationOwning(ProcessID pid) const = 0;
    virtual QList<HostApp> applicationsWithIdentifier(const QString& identifier) const = 0;
    virtual std::optional<HostApp> frontmostApplication() const = 0;
    virtual void unhide(const HostApp& app) = 0;
    virtual void restoreMinimisedWindows(const HostApp& app) = 0;
    // Asks the application to show a window again even when it has none open.
    virtual void sendReopenEvent(const QString& identifier) = 0;
    // Brings the application forward, its topmost window only or every window; true when the
    // desktop accepted.
    virtual bool activate(const HostApp& app, bool allWindows) = 0;
};

// X11: the owners of the window manager's client windows; null on any other display.
std::unique_ptr<HostApps> makeHostApps();
