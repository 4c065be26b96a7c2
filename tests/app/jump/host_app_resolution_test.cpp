/*
 * Tests the way from a process to the application that hosts it, and the calls that bring that
 * application forward. Fake parent tables and application lists replace the system, so each chain
 * is spelled out by process id. The walk climbs from child to parent until it meets a regular
 * application, and activation then works on what the walk found.
 */
#include <gtest/gtest.h>

#include "jump/host_app_resolution.h"
#include "support-app/fake_host_apps.h"

namespace {

using namespace host_app_resolution;

HostApp hostWalkApp(ProcessID pid, bool regular, const QString& identifier = QStringLiteral("XTerm")) {
    return HostApp{pid, identifier, QStringLiteral("app %1").arg(pid), regular};
}

// A chain pid -> pid - 1 -> ... -> stop, with a parent of 1 above the top.
FakeProcessTable hostWalkChain(ProcessID from, ProcessID to) {
    FakeProcessTable table;
    // For example, hostWalkChain(500, 497) links 500 to 499, 498 and 497, and then 497 to 1.
    for (ProcessID pid = from; pid > to; --pid) table.parents.insert(pid, pid - 1);
    table.parents.insert(to, 1);
    return table;
}

// Twelve passes cover the process itself and eleven ancestors: starting from 500, the last one
// examined is 489, so an application at 488 is missed.
TEST(ResolveHostApp, WalksToTheNearestRegularApplicationWithinTwelvePasses) {
    const struct {
        const char* name;
        ProcessID regularAt;  // 0: none
        std::optional<ProcessID> expected;
    } rows[] = {
        {"the process itself", 500, 500},
        {"its terminal three levels up", 497, 497},
        {"the eleventh ancestor is the last examined", 489, 489},
        {"the twelfth ancestor is fetched, never examined", 488, std::nullopt},
    };
    for (const auto& row : rows) {
        const FakeProcessTable table = hostWalkChain(500, 470);
        FakeHostApps apps;
        // The regular application at 480 is in every row, twenty levels up. A walk without a limit
        // would return it in the last row.
        apps.running = {hostWalkApp(row.regularAt, true), hostWalkApp(480, true)};
        const std::optional<HostApp> found = resolveHostApp(table, apps, 500);
        ASSERT_EQ(found.has_value(), row.expected.has_value()) << row.name;
        if (found) {
            EXPECT_EQ(found->pid, *row.expected) << row.name;
        }
    }
}

// An application that is not regular is passed over during the walk but still serves as the answer
// when no ancestor qualifies.
TEST(ResolveHostApp, FallsBackToTheProcessOwnApplicationWhenTheChainReachesInit) {
    FakeProcessTable table = hostWalkChain(500, 498);
    FakeHostApps apps;
    apps.running = {hostWalkApp(500, false)};
    EXPECT_EQ(resolveHostApp(table, apps, 500), hostWalkApp(500, false));
    apps.running.clear();
    EXPECT_EQ(resolveHostApp(table, apps, 500), std::nullopt);
}

// 500 and 499 are each other's parent. The walk must end there and fall back just as it does at
// the top of a chain.
TEST(ResolveHostApp, StopsAtALoopInsteadOfWalkingOn) {
    FakeProcessTable table;
    table.parents = {{500, 499}, {499, 500}};
    FakeHostApps apps;
    apps.running = {hostWalkApp(500, false)};
    EXPECT_EQ(resolveHostApp(table, apps, 500), hostWalkApp(500, false));
}

// 498 has no name, yet the walk goes on past it and reaches tmux at 497. Without that name the
// last readable one, zsh, is kept. Process 1 does not count even when its name can be read.
TEST(LastAncestorName, NamesTheHighestReadableProcessOfTheChain) {
    FakeProcessTable table = hostWalkChain(500, 497);
    table.names = {{500, QStringLiteral("claude")}, {499, QStringLiteral("zsh")}, {497, QStringLiteral("tmux")}};
    EXPECT_EQ(lastAncestorName(table, 500), QStringLiteral("tmux"));
    table.names.remove(497);
    EXPECT_EQ(lastAncestorName(table, 500), QStringLiteral("zsh"));
    FakeProcessTable underInit;
    underInit.parents = {{500, 1}};
    underInit.names = {{500, QStringLiteral("claude")}, {1, QStringLiteral("init")}};
    EXPECT_EQ(lastAncestorName(underInit, 500), QStringLiteral("claude"));
    EXPECT_EQ(lastAncestorName(FakeProcessTable(), 500), std::nullopt);
}

// The full form differs in two entries: it adds a reopen, and its activate carries "all".
TEST(HostAppActivation, QuietFormSendsNoReopenAndAsksForTheTopmostWindowOnly) {
    FakeHostApps apps;
    EXPECT_TRUE(activateHostAppQuietly(apps, hostWalkApp(7, true)));
    EXPECT_EQ(apps.calls, QStringList({"unhide 7", "restore 7", "activate 7"}));
}

TEST(HostAppActivation, FullFormReopensByIdentifierOnlyWhenThereIsOne) {
    FakeHostApps apps;
    EXPECT_TRUE(activateRunningApp(apps, hostWalkApp(7, true, QStringLiteral("kitty"))));
    EXPECT_EQ(apps.calls, QStringList({"unhide 7", "reopen kitty", "restore 7", "activate 7 all"}));
    apps.calls.clear();
    // The result follows the activation call. The empty identifier leaves out only the reopen
    // step; the others still run in the same order.
    apps.acceptActivation = false;
    EXPECT_FALSE(activateRunningApp(apps, hostWalkApp(8, true, QString())));
    EXPECT_EQ(apps.calls, QStringList({"unhide 8", "restore 8", "activate 8 all"}));
}

// With no application found, the result is false and no call is made. Once the parent 499 is a
// regular application, it gets the full form.
TEST(HostAppActivation, ActivateProcessIsFalseWithoutAHostApplication) {
    FakeProcessTable table = hostWalkChain(500, 499);
    FakeHostApps apps;
    EXPECT_FALSE(activateProcess(table, apps, 500));
    EXPECT_TRUE(apps.calls.isEmpty());
    apps.running = {hostWalkApp(499, true)};
    EXPECT_TRUE(activateProcess(table, apps, 500));
    EXPECT_EQ(apps.calls.last(), QStringLiteral("activate 499 all"));
}

}  // namespace
