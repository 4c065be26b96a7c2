#pragma once
// The desktop's applications on X11: a process that owns a top-level window (_NET_WM_PID) is a
// regular application, named and identified by its windows' class (WM_CLASS). Windows come
// forward through the window manager's _NET_ACTIVE_WINDOW requests, and the application in
// front is the owner of the active window. There is no application-wide hiding on X11, so
// unhiding does nothing; a minimised window comes back through its own activation request.

#include <QDBusConnection>

#include "platform/other_apps/host_apps.h"
#include "platform/x11/x11_client_windows.h"

class X11HostApps final : public HostApps {
public:
    // `connection` must outlive this object; `sessionBus` carries the reopen request.
    X11HostApps(xcb_connection_t* connection, QDBusConnection sessionBus);

    // A process without a top-level window is no application at all: none.
    std::optional<HostApp> applicationOwning(ProcessID pid) const override;
    // One per owning process, the one whose window is highest in the stack first.
    QList<HostApp> applicationsWithIdentifier(const QString& identifier) const override;
    std::optional<HostApp> frontmostApplication() const override;
    void unhide(const HostApp& app) override;
    void restoreMinimisedWindows(const HostApp& app) override;
    // org.freedesktop.Application's Activate when the identifier is a bus name someone owns.
    void sendReopenEvent(const QString& identifier) override;
    // The topmost window only, or every window from the bottom up so that the topmost ends in
    // front; false when the application has no window or a request was refused.
    bool activate(const HostApp& app, bool allWindows) override;

private:
    QList<X11ClientWindow> windowsOf(ProcessID pid) const;

    X11ClientWindows windows_;
    QDBusConnection sessionBus_;
};
