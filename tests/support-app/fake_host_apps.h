/*
 * Answers process and application lookups from containers that a test fills directly, without
 * asking the system. The process table keeps parents, start times and names in separate maps, so a
 * process can have one and lack another. The application fake reads `running` and `front`, while
 * the methods that would change the desktop only add a line to `calls` and leave both as they
 * were.
 */
#pragma once
// Scripted stand-ins for the process table and the desktop's applications; the application fake
// records every call in order so that a test reads what the jump did to the desktop.

#include <QHash>
#include <QStringList>

#include "platform/other_apps/host_apps.h"
#include "platform/system/process_table.h"

struct FakeProcessTable final : ProcessTable {
    QHash<ProcessID, ProcessID> parents;
    QHash<ProcessID, qint64> starts;
    QHash<ProcessID, QString> names;

    std::optional<ProcessID> parentProcessID(ProcessID pid) const override {
        // value() alone would give 0 for an unknown process; asking first keeps a missing entry
        // apart from a stored 0.
        if (!parents.contains(pid)) return std::nullopt;
        return parents.value(pid);
    }
    std::optional<qint64> processStartSeconds(ProcessID pid) const override {
        if (!starts.contains(pid)) return std::nullopt;
        return starts.value(pid);
    }
    std::optional<QString> processName(ProcessID pid) const override {
        if (!names.contains(pid)) return std::nullopt;
        return names.value(pid);
    }
};

struct FakeHostApps final : HostApps {
    QList<HostApp> running;
    std::optional<HostApp> front;
    bool acceptActivation = true;
    QStringList calls;

    std::optional<HostApp> applicationOwning(ProcessID pid) const override {
        // Only the exact pid matches, without walking up to parents; of two entries with the same
        // pid the first wins.
        for (const HostApp& app : running)
            if (app.pid == pid) return app;
        return std::nullopt;
    }
    QList<HostApp> applicationsWithIdentifier(const QString& identifier) const override {
        QList<HostApp> found;
        for (const HostApp& app : running)
            if (app.identifier == identifier) found.append(app);
        return found;
    }
    std::optional<HostApp> frontmostApplication() const override { return front; }
    void unhide(const HostApp& app) override { calls << QStringLiteral("unhide %1").arg(app.pid); }
    void restoreMinimisedWindows(const HostApp& app) override { calls << QStringLiteral("restore %1").arg(app.pid); }
    void sendReopenEvent(const QString& identifier) override { calls << QStringLiteral("reopen ") + identifier; }
    bool activate(const HostApp& app, bool allWindows) override {
        // For pid 42 this records "activate 42 all" with every window asked for, else "activate
        // 42". The line is added before the answer, so a refused activation shows up too.
        calls << QStringLiteral("activate %1%2").arg(app.pid).arg(allWindows ? QStringLiteral(" all") : QString());
        return acceptActivation;
    }
};
