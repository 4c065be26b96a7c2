// Applications as the owners of the window manager's client windows.
#include "platform/other_apps/x11_host_apps.h"

#include <algorithm>

#include "platform/other_apps/desktop_application_activation.h"

namespace {

// The application's face is its topmost window (the last of a bottom-first list).
HostApp x11HostAppOf(ProcessID pid, const QList<X11ClientWindow>& windowsBottomFirst) {
    // The list must not be empty, as last() has no fallback; applicationOwning checks that before
    // calling.
    const QString windowClass = windowsBottomFirst.last().windowClass;
    return {pid, windowClass, windowClass, true};
}

}  // namespace

X11HostApps::X11HostApps(xcb_connection_t* connection, QDBusConnection sessionBus)
    : windows_(connection), sessionBus_(std::move(sessionBus)) {}

std::optional<HostApp> X11HostApps::applicationOwning(ProcessID pid) const {
    const QList<X11ClientWindow> owned = windowsOf(pid);
    if (owned.isEmpty()) return std::nullopt;
    return x11HostAppOf(pid, owned);
}

QList<HostApp> X11HostApps::applicationsWithIdentifier(const QString& identifier) const {
    // Without this, an empty identifier would match every window that has an empty class.
    if (identifier.isEmpty()) return {};
    const QList<X11ClientWindow> all = windows_.windows();
    QList<HostApp> found;
    // Walks from the top of the stack down, which gives the result its order. With matching
    // windows of processes 7, 9, 7 from bottom to top, the result is 7, then 9.
    for (auto window = all.crbegin(); window != all.crend(); ++window) {
        if (window->windowClass != identifier) continue;
        const bool listed = std::any_of(found.cbegin(), found.cend(),
                                        [&](const HostApp& app) { return app.pid == window->pid; });
        if (!listed) found.append({window->pid, identifier, identifier, true});
    }
    return found;
}

std::optional<HostApp> X11HostApps::frontmostApplication() const {
    const std::optional<xcb_window_t> active = windows_.activeWindow();
    if (!active) return std::nullopt;
    const std::optional<ProcessID> owner = windows_.windowProcess(*active);
    if (!owner) return std::nullopt;
    // Goes back through the client window list, so the class reported is that of the owner's
    // topmost window, which need not be the active one, and an owner with no listed window gives
    // none.
    return applicationOwning(*owner);
}

void X11HostApps::unhide(const HostApp&) {}

void X11HostApps::restoreMinimisedWindows(const HostApp& app) {
    // Requests go from the bottom up, so the topmost of the minimised windows is asked for last.
    for (const X11ClientWindow& window : windowsOf(app.pid))
        if (window.minimised) windows_.requestActivation(window.window);
}

void X11HostApps::sendReopenEvent(const QString& identifier) {
    desktop_application_activation::activateByBusName(sessionBus_, identifier);
}

bool X11HostApps::activate(const HostApp& app, bool allWindows) {
    // Only the pid of `app` is used; its windows are read afresh, so ones opened or closed since
    // `app` was obtained are accounted for.
    const QList<X11ClientWindow> owned = windowsOf(app.pid);
    if (owned.isEmpty()) return false;
    if (!allWindows) return windows_.requestActivation(owned.last().window);
    bool accepted = true;
    // The request stands left of &&, so it is still made after an earlier refusal; swapped, the
    // first refusal would skip all remaining windows.
    for (const X11ClientWindow& window : owned) accepted = windows_.requestActivation(window.window) && accepted;
    return accepted;
}

// Keeps the bottom-first order of the full list, which callers rely on when they take last() as
// the topmost window.
QList<X11ClientWindow> X11HostApps::windowsOf(ProcessID pid) const {
    QList<X11ClientWindow> owned;
    for (const X11ClientWindow& window : windows_.windows())
        if (window.pid == pid) owned.append(window);
    return owned;
}
