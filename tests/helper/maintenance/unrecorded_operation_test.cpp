// An operation the server committed whose receipt could not be saved is ended by the helper that
// opened it, against the fake server run by kiv-launchd as the real one is: a server is never left
// closed without the receipt that opens it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "files/full_disk.h"
#include "health_gate_fixture.h"
#include "runtime/lifecycle_room.h"
#include "runtime/maintenance_lease_client.h"
#include "runtime/maintenance_status.h"
#include "runtime/state_files.h"
#include "support/helper_error_text.h"
#include "support/launchd_fake_server.h"
#include "support/read_only_folder.h"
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

// The real clock, whose sleeps give ~/.kiv-glasses its writes back once `lifts` says the helper
// has met the refusal it is meant to outlast.
class LiftingClock : public Clock {
public:
    explicit LiftingClock(std::function<bool()> lifts) : lifts_(std::move(lifts)) {}

    void hold(std::unique_ptr<ReadOnlyFolder> folder) {
        const std::lock_guard<std::mutex> guard(mutex_);
        folder_ = std::move(folder);
    }
    bool lifted() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return folder_ && folder_->lifted();
    }
    void sleep(double seconds) const override {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            if (folder_ && !folder_->lifted() && lifts_()) folder_->lift();
        }
        Clock::sleep(seconds);
    }

private:
    std::function<bool()> lifts_;
    mutable std::mutex mutex_;
    std::unique_ptr<ReadOnlyFolder> folder_;
};

struct RefusedForAWhile {
    const char* name;
    const char* operationKind;
    // Whether the committing server's own generation is among the successors, beside the candidate.
    bool ownGeneration;
    bool candidate;
    // Ended through a restart (nothing changed), or its receipt saved after all (the change goes on).
    bool ended;
};

void PrintTo(const RefusedForAWhile& row, std::ostream* out) { *out << row.name; }

class ReceiptRefusedForAWhile : public ::testing::TestWithParam<RefusedForAWhile> {};

// ~/.kiv-glasses refuses writes (bound read-only over itself) from the moment the server committed
// until the helper has met the refusal it must outlast: the server's own record of its adoption for
// an operation a restart ends, the receipt's save for one only the candidate may take over. The
// server keeps its record there too, as a real server does. Once the folder takes writes again, an
// operation that a restart ends is ended (the server serves, no receipt is left, nothing changed),
// and a first managed install's has its receipt saved into its reserved room and goes on.
TEST_P(ReceiptRefusedForAWhile, ComesBackOnceTheHomeTakesWritesAgain) {
    const RefusedForAWhile& row = GetParam();
    TempHome home;
    const std::filesystem::path glasses = home.path() / ".kiv-glasses";
    const std::filesystem::path serverRecord = glasses / "fake-server-state.json";
    LaunchdFakeServer server(home, LaunchdFakeServer::Launch::direct, {{"KIV_FAKE_SERVER_STATE", serverRecord.string()}});
    const auto refusalMet = [&] {
        if (!row.ended) return true;
        try {
            return !server.control().requestsTo("/api/maintenance/drain/adopt").empty();
        } catch (const std::exception&) {
            return false;
        }
    };
    LiftingClock clock(refusalMet);
    const auto helper = gate::makeHelper(server.helperEnvironment(), home.path(), clock);
    gate::writeToken(home.path());
    server.control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
    const json identity = server.control().configure({{"drainReplyHeld", true}});
    const std::string bootBefore = identity.at("bootId");
    std::vector<std::string> successors;
    if (row.ownGeneration) successors.push_back(identity.at("generationId"));
    if (row.candidate) successors.push_back("6.31.0-fedcba987654");

    std::optional<MaintenanceLease> lease;
    std::string error;
    std::thread change([&] {
        ::testing::internal::CaptureStderr();
        error = helperErrorOf([&] { lease = acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, row.operationKind, successors); });
        ::testing::internal::GetCapturedStderr();
    });
    const auto committed = [&] {
        std::ifstream record(serverRecord);
        const json state = json::parse(record, nullptr, false);
        return state.is_object() && state.value("operation", json()).is_object();
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!committed() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string whyNot;
    auto readOnly = committed() ? ReadOnlyFolder::tryBind(glasses, whyNot) : nullptr;
    const bool bound = readOnly != nullptr;
    clock.hold(std::move(readOnly));
    server.control().answerHeldDrains();
    change.join();
    if (!bound) GTEST_SKIP() << (whyNot.empty() ? "the server never committed" : whyNot);

    EXPECT_TRUE(clock.lifted()) << "the helper gave up before it met the refusal: " << error;
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status);
    if (row.ended) {
        EXPECT_EQ(error, "Could not atomically commit durable state. The server's admissions were opened again, so "
                         "nothing was changed.");
        EXPECT_NE(status->value("bootId", ""), bootBefore) << "the server was not restarted";
        EXPECT_EQ((*status)["lifecycle"]["state"], "accepting");
        EXPECT_EQ(loadMaintenanceLease(*helper), std::nullopt);
    } else {
        EXPECT_EQ(error, "");
        ASSERT_TRUE(lease);
        EXPECT_EQ(loadMaintenanceLease(*helper), lease);
        EXPECT_TRUE(maintenanceOperationMatches(*status, *lease));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheCommit, ReceiptRefusedForAWhile,
    ::testing::Values(RefusedForAWhile{"stop", "server_stop", true, false, true},
                      RefusedForAWhile{"restart", "server_restart", true, false, true},
                      RefusedForAWhile{"update", "server_update", true, true, true},
                      RefusedForAWhile{"first_managed_install", "server_update", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
