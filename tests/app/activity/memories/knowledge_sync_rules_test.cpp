// The Sync card's lines and how it shows a build.
#include <gtest/gtest.h>

#include "activity/memories/learning/knowledge_sync_rules.h"

// No date means no line at all, which is what lets the card leave the row out. An age is only a
// suffix to the date.
TEST(KnowledgeSyncRules, OldestPendingAgeInWholeDays) {
    GraphStatus status;
    EXPECT_EQ(oldestPendingLine(status), std::nullopt);
    status.oldestPendingAt = QStringLiteral("2026-03-14T09:30:12Z");
    // The seconds and the zone mark are cut and the hour is kept as written, so the result does
    // not depend on the time zone of the computer that runs the test.
    EXPECT_EQ(oldestPendingLine(status), "2026-03-14 09:30");
    // Days are whole multiples of 86400 seconds, rounded down: 86399 gives 0 and "today", 86400
    // gives 1 and the singular, 172800 gives 2. A negative age, as from clocks that disagree, also
    // reads as "today".
    struct Case {
        qint64 age;
        const char* suffix;
    } cases[] = {{86399, " (today)"}, {86400, " (1 day ago)"}, {172800, " (2 days ago)"}, {-5, " (today)"}};
    for (const Case& test : cases) {
        status.oldestPendingAgeSeconds = test.age;
        EXPECT_EQ(oldestPendingLine(status), QStringLiteral("2026-03-14 09:30") + QString::fromUtf8(test.suffix)) << test.age;
    }
    // Text that is not a timestamp is passed through unchanged. The age is cleared as well, or its
    // suffix would still be added.
    status.oldestPendingAt = QStringLiteral("yesterday");
    status.oldestPendingAgeSeconds.reset();
    EXPECT_EQ(oldestPendingLine(status), "yesterday");
}

TEST(KnowledgeSyncRules, HostLabelsInTopologyAndProcessor) {
    // Hyphens become spaces and a trailing ".local" is dropped. The suffix is matched by case, so
    // ".LOCAL" stays while the hyphen before it is still replaced.
    EXPECT_EQ(hostLabel(QStringLiteral("studio-mac.local")), "studio mac");
    EXPECT_EQ(hostLabel(QStringLiteral("studio-mac.LOCAL")), "studio mac.LOCAL");
    GraphStatus status;
    EXPECT_EQ(topologyLine(status), "No ingestion owner set. Run --set-owner on the computer that processes the queue.");
    status.ownerState = QStringLiteral("owner");
    // The owner's name is optional: without a host the sentence ends early and has no empty
    // brackets.
    EXPECT_EQ(topologyLine(status), "This computer is the ingestion owner");
    status.ownerHost = QStringLiteral("air-2.local");
    EXPECT_EQ(topologyLine(status), "This computer is the ingestion owner (air 2)");
    status.ownerState = QStringLiteral("replica");
    // The mismatch flag and the building host are set together, and they add a second sentence
    // after the one about the replica.
    status.indexHostMismatch = true;
    status.indexBuiltOnHost = QStringLiteral("old-box.local");
    EXPECT_EQ(topologyLine(status), "Replica of air 2; reads the iCloud copy of the graph. Index built on old box");
    // Without a host the replica line falls back to "the owner", and the sentence about the index
    // stays, since it depends on other fields.
    status.ownerHost.reset();
    EXPECT_EQ(topologyLine(status), "Replica of the owner; reads the iCloud copy of the graph. Index built on old box");

    status.processorState = QStringLiteral("active");
    EXPECT_EQ(syncProcessorLine(status), "Processor active");
    // Not being the owner is not enough to change the line, because no host is known at this
    // point. Only when the next step names one can the line say where processing happens.
    status.isOwner = false;
    EXPECT_EQ(syncProcessorLine(status), "Processor active");
    status.ownerHost = QStringLiteral("air-2.local");
    EXPECT_EQ(syncProcessorLine(status), "Processing happens on air 2");
}

TEST(KnowledgeSyncRules, QueueLockBudgetIndexedAndIndexLines) {
    // Every number is absent at first, and absent is not zero: the lines say "unknown" or that
    // there is no graph, and do not claim an empty queue or an unused budget.
    GraphStatus status;
    EXPECT_EQ(queueLine(status), "unknown");
    EXPECT_EQ(budgetLine(status), "unknown");
    EXPECT_EQ(indexedLine(status), "No graph on this computer");
    EXPECT_EQ(lockLine(status), "unknown");
    status.queuePending = 4;
    // Failed and deferred rows are left out at zero, but the live total is printed even at zero.
    // The later values 2 and 1 bring the two parts back in their fixed places.
    status.queueFailed = 0;
    status.queueDeferred = 0;
    status.queueLiveTotal = 0;
    EXPECT_EQ(queueLine(status), "4 pending \u00B7 0 live rows");
    status.queueFailed = 2;
    status.queueDeferred = 1;
    EXPECT_EQ(queueLine(status), "4 pending \u00B7 2 failed \u00B7 1 deferred \u00B7 0 live rows");
    status.budgetUsed = 3;
    EXPECT_EQ(budgetLine(status), "3 calls today");
    // The cap is separate from the use: with 3 used the line is "3 calls today", and only a known
    // cap makes it "3 of 40".
    status.budgetCap = 40;
    EXPECT_EQ(budgetLine(status), "3 of 40 calls today");
    status.entities = 1;
    status.sourceUpdatedAt = QStringLiteral("2026-03-14T09:30:12Z");
    EXPECT_EQ(indexedLine(status), "1 entities \u00B7 graph written 2026-03-14 09:30");
    status.indexState = QStringLiteral("ready");
    status.indexBuiltAt = QStringLiteral("2026-03-14T10:00:00Z");
    status.indexDegraded = true;
    EXPECT_EQ(indexLine(status), "ready \u00B7 built 2026-03-14 10:00 \u00B7 degraded (a store was unreadable)");
    // The process number and the error are extras. A pid is added to the held-by text and marked
    // as advisory, and an unrecognised state reads "unknown" with the error in brackets, so the
    // raw word "odd" is not shown.
    struct LockCase {
        const char* state;
        std::optional<qint64> pid;
        std::optional<QString> error;
        const char* line;
    } locks[] = {{"free", std::nullopt, std::nullopt, "free"},
                 {"exclusive", std::nullopt, std::nullopt, "held by an ingest"},
                 {"exclusive", 812, std::nullopt, "held by an ingest (pid 812, advisory)"},
                 {"shared", std::nullopt, std::nullopt, "held by a backup"},
                 {"odd", std::nullopt, QStringLiteral("EPERM"), "unknown (EPERM)"}};
    for (const LockCase& test : locks) {
        // The whole lock is replaced for each row, so a pid or an error from the row before cannot
        // leak into the next.
        status.lock = GraphLock{QString::fromUtf8(test.state), test.pid, test.error};
        EXPECT_EQ(lockLine(status), QString::fromUtf8(test.line)) << test.state;
    }
}

TEST(KnowledgeSyncRules, RowsShowCountsOnlyFromOne) {
    GraphStatus status;
    // Reduces the rows to their labels, so both the presence and the order of rows are compared in
    // one step.
    const auto labels = [](const GraphStatus& shown) {
        QStringList names;
        for (const SyncRow& row : syncRows(shown)) names << row.label;
        return names;
    };
    const QStringList always{"Topology", "Queued", "Indexed", "Index", "Budget", "Lock", "Processor"};
    EXPECT_EQ(labels(status), always);
    // Zero is treated like absent for these two counts, so a card with nothing wrong keeps its
    // seven plain rows.
    status.missingSources = 0;
    status.conflictCopies = 0;
    EXPECT_EQ(labels(status), always);
    status.missingSources = 2;
    status.conflictCopies = 1;
    status.oldestPendingAt = QStringLiteral("2026-03-14");
    EXPECT_EQ(labels(status), (QStringList{"Topology", "Queued", "Oldest pending", "Missing sources", "Conflict copies",
                                           "Indexed", "Index", "Budget", "Lock", "Processor"}));
    // Indexes 3 and 4 hold only because the oldest-pending row is present at index 2. Without that
    // date both rows would move up by one.
    EXPECT_EQ(syncRows(status)[3].value, "2 queued meetings whose file is gone");
    EXPECT_EQ(syncRows(status)[4].value, "1 iCloud copies beside the queue");
}

// A build is offered when the index is not ready and no build is under way. The line shows the
// note if there is one and otherwise the raw state. Starting, running and already_running spin and
// withdraw the offer; done, failed and unknown give it back, and only failed turns amber.
TEST(KnowledgeSyncRules, BuildLineAndButtonFollowTheBuildState) {
    GraphStatus stale;
    stale.indexState = QStringLiteral("stale");
    GraphStatus ready;
    ready.indexState = QStringLiteral("ready");
    struct Case {
        std::optional<QString> state;
        std::optional<QString> note;
        std::optional<QString> line;
        bool spins;
        bool amber;
        bool offered;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false, false, true},
        {QStringLiteral("starting"), std::nullopt, QStringLiteral("starting"), true, false, false},
        {QStringLiteral("running"), QStringLiteral("Index build started"), QStringLiteral("Index build started"), true, false,
         false},
        {QStringLiteral("already_running"), std::nullopt, QStringLiteral("already_running"), true, false, false},
        {QStringLiteral("done"), QStringLiteral("Index rebuilt"), QStringLiteral("Index rebuilt"), false, false, true},
        {QStringLiteral("failed"), QStringLiteral("Index build failed"), QStringLiteral("Index build failed"), false, true,
         true},
        {QStringLiteral("unknown"), std::nullopt, QStringLiteral("unknown"), false, false, true},
    };
    for (const Case& test : cases) {
        const SyncBuildLook look = syncBuildLook(stale, test.state, test.note);
        // Names the build state in any failure message, since the five checks below are shared by
        // all rows. The row without a state is reported as "absent".
        SCOPED_TRACE(test.state.value_or(QStringLiteral("absent")).toStdString());
        EXPECT_EQ(look.line, test.line);
        EXPECT_EQ(look.lineSpins, test.spins);
        EXPECT_EQ(look.lineAmber, test.amber);
        EXPECT_EQ(look.offersBuild, test.offered);
        // The same build state with a ready index: no row offers a build, not even the failed one,
        // so the index state has the last word.
        EXPECT_FALSE(syncBuildLook(ready, test.state, test.note).offersBuild);
    }
}
