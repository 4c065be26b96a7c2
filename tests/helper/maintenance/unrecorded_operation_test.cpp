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
#include "space/lifecycle_room.h"
#include "lease_client/maintenance_lease_client.h"
#include "frame/helper_error.h"
#include "lease/ended_receipt.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "unrecorded/unrecorded_operation.h"
#include "support/helper_error_text.h"
#include "support/launchd_fake_server.h"
#include "support/read_only_folder.h"
#include "support/short_windows.h"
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
    void lift() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (folder_) folder_->lift();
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
    // As the reply names it.
    const char* change;
};

void PrintTo(const RefusedForAWhile& row, std::ostream* out) { *out << row.name; }

// A change of `row`'s kind whose server commits while ~/.kiv-glasses then refuses writes (bound
// read-only over itself) until `clock` lifts it. The server keeps its record there too, as a real
// server does.
class ReceiptRefusedForAWhile : public ::testing::TestWithParam<RefusedForAWhile> {
protected:
    void SetUp() override {
        glasses_ = home_.path() / ".kiv-glasses";
        serverRecord_ = glasses_ / "fake-server-state.json";
        server_ = std::make_unique<LaunchdFakeServer>(home_, LaunchdFakeServer::Launch::direct,
                                                      Environment{{"KIV_FAKE_SERVER_STATE", serverRecord_.string()}});
        gate::writeToken(home_.path());
    }

    // The server's record holds a committed operation.
    bool committed() const {
        std::ifstream record(serverRecord_);
        const json state = json::parse(record, nullptr, false);
        return state.is_object() && state.value("operation", json()).is_object();
    }

    struct Outcome {
        bool bound = false;
        std::string whyNot;
        std::string error;
        std::optional<MaintenanceLease> lease;
        double seconds = 0;
    };

    // Runs the change's commit with the folder refusing writes from the server's commit on.
    Outcome commitWhileTheHomeRefusesWrites(KivControlHelper& helper, LiftingClock& clock) {
        const RefusedForAWhile& row = GetParam();
        server_->control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
        const json identity = server_->control().configure({{"drainReplyHeld", true}});
        bootBefore_ = identity.at("bootId");
        std::vector<std::string> successors;
        if (row.ownGeneration) successors.push_back(identity.at("generationId"));
        if (row.candidate) successors.push_back("6.31.0-fedcba987654");

        Outcome outcome;
        std::thread change([&] {
            ::testing::internal::CaptureStderr();
            const auto began = std::chrono::steady_clock::now();
            outcome.error = helperErrorOf(
                [&] { outcome.lease = acquireMaintenanceLeaseIfNeeded(helper, std::nullopt, row.operationKind, successors); });
            outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            ::testing::internal::GetCapturedStderr();
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!committed() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        auto readOnly = committed() ? ReadOnlyFolder::tryBind(glasses_, outcome.whyNot) : nullptr;
        if (!committed()) outcome.whyNot = "the server never committed";
        outcome.bound = readOnly != nullptr;
        clock.hold(std::move(readOnly));
        server_->control().answerHeldDrains();
        change.join();
        return outcome;
    }

    // Whether the helper met the refusal it must outlast: the server's own record of its adoption
    // for an operation a restart ends, the receipt's save (at once) for one only the candidate may
    // take over.
    std::function<bool()> refusalMet() const {
        return [this] {
            if (!GetParam().ended) return true;
            try {
                return !server_->control().requestsTo("/api/maintenance/drain/adopt").empty();
            } catch (const std::exception&) {
                return false;
            }
        };
    }

    TempHome home_;
    std::filesystem::path glasses_;
    std::filesystem::path serverRecord_;
    std::unique_ptr<LaunchdFakeServer> server_;
    std::string bootBefore_;
};

// Once the folder takes writes again, within the bound, an operation that a restart ends is ended
// (the server serves, no receipt is left, nothing changed), and a first managed install's has its
// receipt saved into its reserved room and goes on.
TEST_P(ReceiptRefusedForAWhile, ComesBackOnceTheHomeTakesWritesAgain) {
    const RefusedForAWhile& row = GetParam();
    LiftingClock clock(refusalMet());
    const auto helper = gate::makeHelper(server_->helperEnvironment(), home_.path(), clock);
    const Outcome outcome = commitWhileTheHomeRefusesWrites(*helper, clock);
    if (!outcome.bound) GTEST_SKIP() << outcome.whyNot;

    EXPECT_TRUE(clock.lifted()) << "the helper gave up before it met the refusal: " << outcome.error;
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status);
    if (row.ended) {
        EXPECT_EQ(outcome.error, "Could not atomically commit durable state. The server's admissions were opened "
                                 "again, so nothing was changed.");
        EXPECT_NE(status->value("bootId", ""), bootBefore_) << "the server was not restarted";
        EXPECT_EQ((*status)["lifecycle"]["state"], "accepting");
        EXPECT_EQ(loadMaintenanceLease(*helper), std::nullopt);
    } else {
        EXPECT_EQ(outcome.error, "");
        ASSERT_TRUE(outcome.lease);
        EXPECT_EQ(loadMaintenanceLease(*helper), outcome.lease);
        EXPECT_TRUE(maintenanceOperationMatches(*status, *outcome.lease));
    }
    EXPECT_EQ(loadAskedOperation(*helper), std::nullopt) << "the note of what was asked outlived its receipt";
}

// A folder that refuses writes past the bound: the helper gives up once the bound (shortened here
// to a hundredth, as a test home may) has passed, and says the server keeps its admissions closed.
// Once the folder takes writes again, the next refusal that meets the closed server says its
// receipt was never saved and makes it from what the helper kept when it asked, so that trying
// again opens the server.
TEST_P(ReceiptRefusedForAWhile, GivesUpAfterTheBoundThenTheReceiptIsMadeAgain) {
    constexpr ShortWindows kShort{1};
    LiftingClock clock([] { return false; });
    const auto helper =
        gate::makeHelper(kShort.applied(server_->helperEnvironment()), home_.path(), clock);
    const Outcome outcome = commitWhileTheHomeRefusesWrites(*helper, clock);
    if (!outcome.bound) GTEST_SKIP() << outcome.whyNot;

    EXPECT_NE(outcome.error.find(std::string(" The server keeps its admissions closed for ") + GetParam().change +
                                 ", and the receipt that opens them could not be saved on this computer."),
              std::string::npos)
        << outcome.error;
    EXPECT_GE(outcome.seconds, kShort.seconds(kUnrecordedOperationSeconds));
    EXPECT_LT(outcome.seconds, kUnrecordedOperationSeconds / 2) << "the bound was not shortened";
    EXPECT_EQ(loadMaintenanceLease(*helper), std::nullopt);

    clock.lift();
    std::optional<json> status;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(status = maintenanceStatus(*helper)) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(status) << "the server never answered again";
    const std::string refusal = helperErrorOf([&] {
        runNamingALostReceipt(*helper, [] { throw HelperError("The restart was refused."); });
    });
    EXPECT_NE(refusal.find("its receipt was never saved on this computer"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("Kiv Control made it again from what it kept when it asked for the change: try again."),
              std::string::npos)
        << refusal;
    const auto made = loadMaintenanceLease(*helper);
    ASSERT_TRUE(made);
    EXPECT_TRUE(maintenanceOperationMatches(*maintenanceStatus(*helper), *made));
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheCommit, ReceiptRefusedForAWhile,
    ::testing::Values(RefusedForAWhile{"stop", "server_stop", true, false, true, "the stop"},
                      RefusedForAWhile{"restart", "server_restart", true, false, true, "the restart"},
                      RefusedForAWhile{"update", "server_update", true, true, true, "the update"},
                      RefusedForAWhile{"first_managed_install", "server_update", false, true, false, "the update"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
