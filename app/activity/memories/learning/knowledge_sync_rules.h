#pragma once
// The Sync card's texts from the knowledge index status, and how it shows an index build: the
// rows in their order (some only when they say something), the build line and whether the build
// button is offered.

#include <QList>
#include <QString>
#include <optional>

#include "models/memories/graph_status.h"

// Drops a case-sensitive ".local" ending, then turns hyphens into spaces.
QString hostLabel(const QString& host);
QString topologyLine(const GraphStatus& status);
QString queueLine(const GraphStatus& status);
// Absent without an oldest pending stamp.
std::optional<QString> oldestPendingLine(const GraphStatus& status);
QString indexedLine(const GraphStatus& status);
QString indexLine(const GraphStatus& status);
QString budgetLine(const GraphStatus& status);
QString lockLine(const GraphStatus& status);
// Who processes the queue when it is another Mac, else the processor's own sentence.
QString syncProcessorLine(const GraphStatus& status);

struct SyncRow {
    QString label;
    QString value;
    friend bool operator==(const SyncRow&, const SyncRow&) = default;
};
QList<SyncRow> syncRows(const GraphStatus& status);

// The build in flight: "starting", "running" or "already_running".
bool graphBuildInFlight(const std::optional<QString>& buildState);

struct SyncBuildLook {
    // The line under the rows; absent before any build.
    std::optional<QString> line;
    bool lineSpins = false;
    bool lineAmber = false;
    bool offersBuild = false;
};
SyncBuildLook syncBuildLook(const GraphStatus& status, const std::optional<QString>& buildState,
                            const std::optional<QString>& buildNote);
