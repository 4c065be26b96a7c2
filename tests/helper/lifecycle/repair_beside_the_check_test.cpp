// After a restart that timed out on meeting work, the minute's recovery check resumes the
// operation and waits on the same work, holding the lock: a user's Repair is not refused for it.
// The check gives way at once, the Repair says it waited for it, and a Repair that times out on
// that work too says to wait for the work rather than to choose Repair again. The same holds
// when the check waits in a health gate after its drain, or for a server it starts itself.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "managed_runtime_fixture.h"
#include "support/short_windows.h"

namespace lifecycle {
namespace {

TEST_F(ManagedRuntimeTest, ARepairBesideTheChecksDrainOnWorkThatNeverEndsIsNeverRefusedForTheLock) {
    runServer(activate(makeGeneration("6.30.0")));
    control().configure({{"activeByKind", {{"meeting", 1}}}});
    const ShortWindows brief{5};
    const HelperRun restarted = runArguments({"restart"}, brief.applied({}));
    ASSERT_FALSE(restarted.ok());
    ASSERT_EQ(restarted.message().rfind("Timed out draining meeting=1.", 0), 0u) << restarted.message();
    ASSERT_TRUE(loadMaintenanceLease(helper()).has_value());

    // The check's drain lasts half of its 90 seconds here, far longer than the test waits.
    const std::size_t statusReads = control().requestsTo("/api/maintenance/status").size();
    const auto checkStarted = std::chrono::steady_clock::now();
    std::future<HelperRun> check = std::async(std::launch::async, [&] {
        return runArguments({"reconcile-automatic"}, ShortWindows{50}.applied({}));
    });
    ASSERT_TRUE(eventually([&] {
        return readFile(helper().paths().mutationLockURL()).find("gives-way") != std::string::npos;
    })) << "the check never took the lock";
    ASSERT_TRUE(eventually([&] { return control().requestsTo("/api/maintenance/status").size() > statusReads + 1; }))
        << "the check never waited on the drain";

    const HelperRun repaired = runArguments({"repair"}, brief.applied({}));
    const HelperRun checked = check.get();

    EXPECT_NE(repaired.message().rfind("Another Kiv Control lifecycle operation is running", 0), 0u);
    EXPECT_NE(repaired.program.standardError.find("The minute's recovery check holds the lifecycle lock; it gives "
                                                  "way to this command…"),
              std::string::npos)
        << repaired.program.standardError;
    EXPECT_EQ(repaired.message(), "Timed out draining meeting=1. The Kiv server stays closed until that work "
                                  "finishes; Kiv Control's check every minute then finishes the repair, so wait for "
                                  "the work rather than choosing Repair again.");
    EXPECT_EQ(checked.message(), "The recovery check gave way to a command that asked for the lifecycle lock; the "
                                 "committed operation stays closed for that command to resume.");
    EXPECT_LT(std::chrono::steady_clock::now() - checkStarted, std::chrono::seconds(40))
        << "the check waited out its drain";
    EXPECT_TRUE(loadMaintenanceLease(helper()).has_value()) << "the operation stays committed for the check";
}

// After its drain the check can wait as long again in a health gate: here it starts a server whose
// agent file is gone and waits for a health that never passes. A Repair asked meanwhile has the
// lock within moments, and the check says it gave way.
TEST_F(ManagedRuntimeTest, ARepairBesideTheChecksHealthGateIsNeverRefusedForTheLock) {
    activate(makeGeneration("6.30.0", {{"status", "starting"}}));
    ASSERT_FALSE(std::filesystem::exists(helper().paths().plistURL()));

    const auto checkStarted = std::chrono::steady_clock::now();
    std::future<HelperRun> check = std::async(std::launch::async, [&] {
        return runArguments({"reconcile-automatic"}, ShortWindows{50}.applied({}));
    });
    ASSERT_TRUE(eventually([&] { return listening(); })) << "the check never started the server";
    ASSERT_NE(readFile(helper().paths().mutationLockURL()).find("gives-way"), std::string::npos);

    const HelperRun repaired = runArguments({"repair"}, ShortWindows{5}.applied({}));
    const HelperRun checked = check.get();

    EXPECT_NE(repaired.message().rfind("Another Kiv Control lifecycle operation is running", 0), 0u)
        << repaired.message();
    EXPECT_NE(repaired.program.standardError.find("it gives way to this command…"), std::string::npos)
        << repaired.program.standardError;
    EXPECT_EQ(checked.message(), "The recovery check gave way to a command that asked for the lifecycle lock; that "
                                 "command goes on from where the check stopped.");
    EXPECT_LT(std::chrono::steady_clock::now() - checkStarted, std::chrono::seconds(25))
        << "the check waited out its health gate";
    settleRecoveryAgent();
}

}  // namespace
}  // namespace lifecycle
