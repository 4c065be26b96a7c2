/*
 * Walks from a process id up through its parents, looking for an application or a name, and brings
 * a found application forward. Both walks take the same step upwards and end on the same limits.
 * activateProcess() joins the two halves: it resolves the application and then activates it fully.
 */
#include "jump/host_app_resolution.h"

#include <QSet>

namespace host_app_resolution {

namespace {

// The next process up, or none when the walk must end there.
std::optional<ProcessID> hostWalkParent(const ProcessTable& table, ProcessID pid) {
    const std::optional<ProcessID> parent = table.parentProcessID(pid);
    if (!parent || *parent < lowestParent) return std::nullopt;
    return parent;
}

}  // namespace

std::optional<HostApp> resolveHostApp(const ProcessTable& table, const HostApps& apps, ProcessID pid) {
    QSet<ProcessID> visited;
    ProcessID current = pid;
    for (int pass = 0; pass < walkPasses; ++pass) {
        if (visited.contains(current)) break;
        visited.insert(current);
        const std::optional<HostApp> app = apps.applicationOwning(current);
        // An application that is not regular does not end the walk; its parent is tried next.
        if (app && app->regular) return app;
        const std::optional<ProcessID> parent = hostWalkParent(table, current);
        if (!parent) break;
        current = *parent;
    }
    // Asks about the starting process again, not the last one reached, so a non-regular
    // application found further up is not returned.
    return apps.applicationOwning(pid);
}

std::optional<QString> lastAncestorName(const ProcessTable& table, ProcessID pid) {
    QSet<ProcessID> visited;
    std::optional<QString> name;
    ProcessID current = pid;
    for (int pass = 0; pass < walkPasses; ++pass) {
        if (visited.contains(current)) break;
        visited.insert(current);
        // An unreadable name leaves the earlier one in place: a chain of "bash", "tmux" and an
        // unreadable process gives "tmux".
        if (std::optional<QString> read = table.processName(current)) name = std::move(read);
        const std::optional<ProcessID> parent = hostWalkParent(table, current);
        if (!parent) break;
        current = *parent;
    }
    return name;
}

bool activateHostAppQuietly(HostApps& apps, const HostApp& app) {
    apps.unhide(app);
    apps.restoreMinimisedWindows(app);
    return apps.activate(app, false);
}

bool activateRunningApp(HostApps& apps, const HostApp& app) {
    apps.unhide(app);
    if (!app.identifier.isEmpty()) apps.sendReopenEvent(app.identifier);
    apps.restoreMinimisedWindows(app);
    return apps.activate(app, true);
}

bool activateProcess(const ProcessTable& table, HostApps& apps, ProcessID pid) {
    const std::optional<HostApp> app = resolveHostApp(table, apps, pid);
    return app && activateRunningApp(apps, *app);
}

}  // namespace host_app_resolution
