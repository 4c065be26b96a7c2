// The Sync card's texts.
#include "activity/memories/learning/knowledge_sync_rules.h"

#include <QStringList>

#include "models/memories/learning_event.h"

namespace {

// Turns a graph status and the state of an index build into the Sync card's strings and flags,
// without widgets or stored state. syncRows() gathers the line functions' results in display order
// and drops the rows that have nothing to say; syncBuildLook() settles the build line and the
// button. An absent count is not treated as a known zero: it gives "unknown", a shorter line or no
// row.
const QString syncSeparator = QStringLiteral(" \u00B7 ");
constexpr qint64 syncSecondsPerDay = 86400;

QString syncNumber(qint64 value) { return QString::number(value); }

}  // namespace

QString hostLabel(const QString& host) {
    // The 6 is the length of ".local" and has to change with it. "studio-mac.local" gives "studio
    // mac", while "studio.LOCAL" keeps its ending.
    QString label = host.endsWith(QLatin1String(".local")) ? host.chopped(6) : host;
    return label.replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString topologyLine(const GraphStatus& status) {
    QString line;
    if (status.ownerState == QLatin1String("owner")) {
        line = QStringLiteral("This computer is the ingestion owner");
        if (status.ownerHost) line += QStringLiteral(" (") + hostLabel(*status.ownerHost) + QLatin1Char(')');
    } else if (status.ownerState == QLatin1String("replica")) {
        line = QStringLiteral("Replica of ") + (status.ownerHost ? hostLabel(*status.ownerHost) : QStringLiteral("the owner")) +
               QStringLiteral("; reads the iCloud copy of the graph");
    } else {
        // Any state other than "owner" and "replica" lands here, an empty one included.
        line = QStringLiteral("No ingestion owner set. Run --set-owner on the computer that processes the queue.");
    }
    // Both the mismatch flag and the host name are needed; a mismatch without a name adds nothing.
    if (status.indexHostMismatch && status.indexBuiltOnHost)
        line += QStringLiteral(". Index built on ") + hostLabel(*status.indexBuiltOnHost);
    return line;
}

QString queueLine(const GraphStatus& status) {
    // Without the pending count the whole line is "unknown", even if other counts are present. A
    // zero is a known value and reads "0 pending".
    if (!status.queuePending) return QStringLiteral("unknown");
    QString line = syncNumber(*status.queuePending) + QStringLiteral(" pending");
    // Failed and deferred counts show only above zero, the live total whenever present: 3 pending,
    // 0 failed, 2 deferred and 40 live give "3 pending · 2 deferred · 40 live rows".
    if (status.queueFailed.value_or(0) > 0) line += syncSeparator + syncNumber(*status.queueFailed) + QStringLiteral(" failed");
    if (status.queueDeferred.value_or(0) > 0)
        line += syncSeparator + syncNumber(*status.queueDeferred) + QStringLiteral(" deferred");
    if (status.queueLiveTotal) line += syncSeparator + syncNumber(*status.queueLiveTotal) + QStringLiteral(" live rows");
    return line;
}

std::optional<QString> oldestPendingLine(const GraphStatus& status) {
    if (!status.oldestPendingAt) return std::nullopt;
    QString line = LearningEvent::shortStamp(*status.oldestPendingAt);
    if (status.oldestPendingAgeSeconds) {
        // Integer division counts full 24-hour spans, not calendar days: 86399 seconds give 0 and
        // "(today)", 86400 give "(1 day ago)", 200000 give "(2 days ago)". An entry from late
        // yesterday can thus still read "(today)".
        const qint64 days = *status.oldestPendingAgeSeconds / syncSecondsPerDay;
        line += days < 1 ? QStringLiteral(" (today)")
                         : QStringLiteral(" (") + syncNumber(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
                               QStringLiteral(" ago)");
    }
    return line;
}

QString indexedLine(const GraphStatus& status) {
    QStringList parts;
    if (status.entities) parts << syncNumber(*status.entities) + QStringLiteral(" entities");
    if (status.relationships) parts << syncNumber(*status.relationships) + QStringLiteral(" relationships");
    if (status.sourceUpdatedAt) parts << QStringLiteral("graph written ") + LearningEvent::shortStamp(*status.sourceUpdatedAt);
    // The fallback needs all three values absent; a count of 0 still makes a part, "0 entities".
    return parts.isEmpty() ? QStringLiteral("No graph on this computer") : parts.join(syncSeparator);
}

QString indexLine(const GraphStatus& status) {
    QString line = status.indexState;
    if (status.indexBuiltAt) line += QStringLiteral(" \u00B7 built ") + LearningEvent::shortStamp(*status.indexBuiltAt);
    if (status.indexDegraded) line += QStringLiteral(" \u00B7 degraded (a store was unreadable)");
    return line;
}

QString budgetLine(const GraphStatus& status) {
    // The used count is what the line rests on: a cap alone gives "unknown". 12 used reads "12
    // calls today", and with a cap of 50 "12 of 50 calls today".
    if (!status.budgetUsed) return QStringLiteral("unknown");
    if (!status.budgetCap) return syncNumber(*status.budgetUsed) + QStringLiteral(" calls today");
    return syncNumber(*status.budgetUsed) + QStringLiteral(" of ") + syncNumber(*status.budgetCap) + QStringLiteral(" calls today");
}

QString lockLine(const GraphStatus& status) {
    const GraphLock& lock = status.lock;
    if (lock.state == QLatin1String("free")) return QStringLiteral("free");
    if (lock.state == QLatin1String("exclusive")) {
        QString line = QStringLiteral("held by an ingest");
        if (lock.ownerPID) line += QStringLiteral(" (pid ") + syncNumber(*lock.ownerPID) + QStringLiteral(", advisory)");
        return line;
    }
    if (lock.state == QLatin1String("shared")) return QStringLiteral("held by a backup");
    // The lock's error text is looked at only here, once the three named states are ruled out.
    return lock.error ? QStringLiteral("unknown (") + *lock.error + QLatin1Char(')') : QStringLiteral("unknown");
}

QString syncProcessorLine(const GraphStatus& status) {
    if (status.isOwner == false && status.ownerHost)
        return QStringLiteral("Processing happens on ") + hostLabel(*status.ownerHost);
    return status.processorLine();
}

QList<SyncRow> syncRows(const GraphStatus& status) {
    QList<SyncRow> rows{{QStringLiteral("Topology"), topologyLine(status)}, {QStringLiteral("Queued"), queueLine(status)}};
    if (std::optional<QString> oldest = oldestPendingLine(status)) rows << SyncRow{QStringLiteral("Oldest pending"), *oldest};
    // Absent and zero both fall below 1, so this row and the next appear only when there is
    // something to report.
    if (status.missingSources.value_or(0) >= 1)
        rows << SyncRow{QStringLiteral("Missing sources"),
                        syncNumber(*status.missingSources) + QStringLiteral(" queued meetings whose file is gone")};
    if (status.conflictCopies.value_or(0) >= 1)
        rows << SyncRow{QStringLiteral("Conflict copies"),
                        syncNumber(*status.conflictCopies) + QStringLiteral(" iCloud copies beside the queue")};
    rows << SyncRow{QStringLiteral("Indexed"), indexedLine(status)} << SyncRow{QStringLiteral("Index"), indexLine(status)}
         << SyncRow{QStringLiteral("Budget"), budgetLine(status)} << SyncRow{QStringLiteral("Lock"), lockLine(status)}
         << SyncRow{QStringLiteral("Processor"), syncProcessorLine(status)};
    return rows;
}

bool graphBuildInFlight(const std::optional<QString>& buildState) {
    // An absent optional equals none of these strings, so no build yet counts as not in flight
    // without a separate test.
    return buildState == QLatin1String("starting") || buildState == QLatin1String("running") ||
           buildState == QLatin1String("already_running");
}

SyncBuildLook syncBuildLook(const GraphStatus& status, const std::optional<QString>& buildState,
                            const std::optional<QString>& buildNote) {
    SyncBuildLook look;
    if (buildState) {
        // The note replaces the state only as text; spinner and colour still follow the state.
        // "failed" with a note shows the note in amber, and a note without a state is ignored.
        look.line = buildNote ? *buildNote : *buildState;
        look.lineSpins = graphBuildInFlight(buildState);
        look.lineAmber = *buildState == QLatin1String("failed");
    }
    // Decided outside the block above, so a build can be offered before any has run, and again
    // after "failed" if the status still invites one.
    look.offersBuild = status.invitesIndexBuild() && !graphBuildInFlight(buildState);
    return look;
}
