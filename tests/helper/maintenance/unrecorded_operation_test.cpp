// An operation the server committed whose receipt could not be saved is ended by the helper that
// opened it, against the fake server run by kiv-launchd as the real one is: a server is never left
// closed without the receipt that opens it.

#include <gtest/gtest.h>

#include "files/full_disk.h"
#include "health_gate_fixture.h"
#include "runtime/lifecycle_room.h"
#include "runtime/maintenance_lease_client.h"
#include "runtime/maintenance_status.h"
#include "runtime/state_files.h"
#include "support/helper_error_text.h"
#include "support/launchd_fake_server.h"
#include "support/small_disk.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// The receipt's room is a block; the granting server's version thousands of characters long makes
// the receipt longer than that, so that with room for the commit and no more its save fails once
// the server has committed. A cross-boot stop, which only a successor may release, is carried
// through a restart of the same generation: the new boot adopts it and releases it, the server
// serves with open admissions, no receipt is left, and the reply says nothing was changed.
TEST(UnrecordedOperation, ACrossBootStopWhoseReceiptCannotBeSavedIsEndedThroughARestart) {
    TempHome home;
    LaunchdFakeServer server(home);
    // The real clock: the restarted server takes the time it takes.
    const auto helper = gate::makeHelper(server.helperEnvironment(), home.path(), Clock::system());
    gate::writeToken(home.path());
    server.control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
    const json identity = server.control().configure({{"serverVersion", std::string(12000, '6')}});
    const std::string bootBefore = identity.at("bootId");
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper->paths().maintenanceLeaseURL.parent_path(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->fill(kRoomToRecordACommit);

    ::testing::internal::CaptureStderr();
    const std::string error = helperErrorOf([&] {
        acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, "server_stop", {identity.at("generationId")});
    });
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(error,
              "There is no room to record the stop, so nothing was changed. The server is still running. " +
                  std::string(kFullDiskAdvice));
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status);
    EXPECT_NE(status->value("bootId", ""), bootBefore) << "the server was not restarted";
    EXPECT_EQ((*status)["lifecycle"]["state"], "accepting");
    EXPECT_EQ(loadMaintenanceLease(*helper), std::nullopt);
    disk->makeRoom();
}

}  // namespace
