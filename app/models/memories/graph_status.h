#pragma once
// The knowledge graph's status as "context-graph-status" passes it on from the server: the graph's
// size, its search index, ingest ownership, queue, budget, store lock, processor and index builds.
// Nothing is coerced: a count sent as text, or a flag sent as a number, reads as missing.

#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct GraphLock {
    // The server's word: "free", "exclusive", "shared" or "unknown" as the Sync card tells them apart.
    QString state = QStringLiteral("unknown");
    std::optional<qint64> ownerPID;
    std::optional<QString> error;

    friend bool operator==(const GraphLock&, const GraphLock&) = default;

    // Never fails: anything but an object gives the unknown lock.
    static GraphLock decode(const JSONValue& value);
};

// The record of one build of the knowledge index.
struct IndexBuildReceipt {
    QString state = QStringLiteral("unknown");
    std::optional<QString> reason;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;
    std::optional<qint64> pid;
    std::optional<QString> host;
    std::optional<QString> error;
    std::optional<double> wallSeconds;
    std::optional<qint64> nodeCount;
    std::optional<qint64> edgeCount;
    std::optional<qint64> buildSeq;
    std::optional<qint64> peakRssMB;

    friend bool operator==(const IndexBuildReceipt&, const IndexBuildReceipt&) = default;

    // Nothing for anything but an object.
    static std::optional<IndexBuildReceipt> decode(const JSONValue& value);
};

struct GraphStatus {
    std::optional<qint64> entities;
    std::optional<qint64> relationships;
    std::optional<QString> sourceUpdatedAt;
    std::optional<QString> indexBuiltAt;
    QString indexState = QStringLiteral("missing");
    bool indexDegraded = false;
    std::optional<QString> ownerHost;
    std::optional<QString> thisHost;
    std::optional<bool> isOwner;
    std::optional<QString> ownerState;
    std::optional<QString> indexBuiltOnHost;
    bool indexHostMismatch = false;
    std::optional<qint64> queueLiveTotal;
    std::optional<qint64> queuePending;
    std::optional<qint64> queueFailed;
    std::optional<qint64> queueDeferred;
    std::optional<QString> oldestPendingAt;
    std::optional<qint64> oldestPendingAgeSeconds;
    std::optional<qint64> missingSources;
    std::optional<qint64> conflictCopies;
    std::optional<qint64> budgetUsed;
    std::optional<qint64> budgetCap;
    GraphLock lock;
    std::optional<QString> processorState;
    std::optional<qint64> processorCadenceSeconds;
    std::optional<QString> processorLastRunAt;
    std::optional<QString> processorLastOutcome;
    std::optional<IndexBuildReceipt> build;
    std::optional<IndexBuildReceipt> lastRun;

    friend bool operator==(const GraphStatus&, const GraphStatus&) = default;

    // Never fails: a reply without any of the keys gives a missing index that invites a build.
    static GraphStatus decode(const JSONObject& details);

    // One line on the processor, from its state word alone (the server already judges staleness).
    QString processorLine() const;
    // The index is "missing" or "stale", so a build is worth offering.
    bool invitesIndexBuild() const;
};
