// The process table from /proc. Every record is read bounded: a stat line is short, a name the
// process chose for itself is at most the kernel's sixteen bytes, and /proc/stat is read line by
// line to its boot time.
#include <QFile>
#include <QList>
#include <unistd.h>

#include "platform/system/process_table.h"

namespace {

constexpr qint64 procRecordLimit = 4096;

std::optional<QByteArray> readProcRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(procRecordLimit);
}

// The fields after the name of /proc/<pid>/stat; the name is bracketed and may hold spaces and
// brackets of its own, so the fields start after the last ")".
std::optional<QList<QByteArray>> procStatFields(ProcessID pid) {
    if (pid <= 0) return std::nullopt;
    const std::optional<QByteArray> record = readProcRecord(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!record) return std::nullopt;
    const qsizetype close = record->lastIndexOf(')');
    if (close < 0) return std::nullopt;
    return record->mid(close + 1).simplified().split(' ');
}

class ProcProcessTable final : public ProcessTable {
public:
    std::optional<ProcessID> parentProcessID(ProcessID pid) const override {
        const std::optional<QList<QByteArray>> fields = procStatFields(pid);
        // Field 4 of the record, the second after the name (the state comes first).
        if (!fields || fields->size() < 2) return std::nullopt;
        bool ok = false;
        const int parent = fields->at(1).toInt(&ok);
        if (!ok || parent <= 0) return std::nullopt;
        return parent;
    }

    std::optional<qint64> processStartSeconds(ProcessID pid) const override {
        const std::optional<QList<QByteArray>> fields = procStatFields(pid);
        // Field 22, start time in clock ticks after boot.
        if (!fields || fields->size() < 20) return std::nullopt;
        bool ok = false;
        const qint64 ticks = fields->at(19).toLongLong(&ok);
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const std::optional<qint64> boot = procStatBootSeconds(QStringLiteral("/proc/stat"));
        if (!ok || ticksPerSecond <= 0 || !boot) return std::nullopt;
        const qint64 seconds = *boot + ticks / ticksPerSecond;
        if (seconds <= 0) return std::nullopt;
        return seconds;
    }

    std::optional<QString> processName(ProcessID pid) const override {
        if (pid <= 0) return std::nullopt;
        std::optional<QByteArray> record = readProcRecord(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!record || record->isEmpty()) return std::nullopt;
        if (record->endsWith('\n')) record->chop(1);
        return QString::fromUtf8(*record);
    }
};

}  // namespace

std::optional<qint64> procStatBootSeconds(const QString& statPath) {
    // A machine with many CPUs and interrupt sources puts hundreds of KiB before "btime"; the
    // bound only stops a file that never ends.
    constexpr qint64 statReadLimit = 8 * 1024 * 1024;
    constexpr qint64 statPieceLimit = 4096;
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    qint64 readSoFar = 0;
    bool atLineStart = true;
    while (readSoFar < statReadLimit) {
        // A long line arrives in pieces; only a piece that starts a line can be the boot line.
        const QByteArray piece = file.readLine(statPieceLimit);
        if (piece.isEmpty()) break;
        readSoFar += piece.size();
        if (atLineStart && piece.startsWith("btime ")) {
            bool ok = false;
            const qint64 seconds = piece.mid(6).trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(seconds) : std::nullopt;
        }
        atLineStart = piece.endsWith('\n');
    }
    return std::nullopt;
}

std::unique_ptr<ProcessTable> makeProcessTable() { return std::make_unique<ProcProcessTable>(); }
