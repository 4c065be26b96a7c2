#pragma once
// What the kernel says about a process: its parent, when it started and its short name. The jump
// walks a coding agent's ancestry with it and tells a live process from a reused process id.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

using ProcessID = qint32;

class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // None when the process is gone or its parent is not a positive id.
    virtual std::optional<ProcessID> parentProcessID(ProcessID pid) const = 0;
    // Whole seconds since 1970 (UTC); none when unreadable or not positive.
    virtual std::optional<qint64> processStartSeconds(ProcessID pid) const = 0;
    // The kernel's short name of the process; none when unreadable.
    virtual std::optional<QString> processName(ProcessID pid) const = 0;
};

// The boot time, whole seconds since 1970, from a /proc/stat-shaped file: its "btime" line, which
// lies past many per-CPU and interrupt lines, read line by line within a bound. None without one.
std::optional<qint64> procStatBootSeconds(const QString& statPath);

// /proc on Linux: the stat record's parent and start ticks (÷ clock ticks + boot time), and comm.
std::unique_ptr<ProcessTable> makeProcessTable();
