// An operation the server committed whose receipt could not be saved is ended by the helper that
// opened it, against the fake server run by kiv-launchd as the real one is: a server is never left
// closed without the receipt that opens it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "files/full_disk.h"
#include "health_gate_fixture.h"
#include "space/lifecycle_room.h"
#include "lease_opening/maintenance_lease_client.h"
#include "frame/helper_error.h"
#include "frame/service_manager.h"
#include "launch/launchd_control.h"
#include "lease_calls/ended_receipt.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "unrecorded/unrecorded_operation.h"
#include "support/build_tree.h"
#include "support/helper_error_text.h"
#include "support/servers/launchd_fake_server.h"
#include "support/machine/read_only_folder.h"
#include "support/machine/small_disk.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

// A healthy server under kiv-launchd and a helper on the real clock: a restarted server takes the
// time it takes.
class UnrecordedOperation : public ::testing::Test {
protected:
    UnrecordedOperation() {
        gate::writeToken(home.path());
        server.control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
    }

    TempHome home;
    LaunchdFakeServer server{home};
    const std::unique_ptr<KivControlHelper> helper =
        gate::makeHelper(server.helperEnvironment(), home.path(), Clock::system());
};

// The receipt's room is a block; the granting server's version thousands of characters long makes
// the receipt longer than that, so that with room for the commit and no more its save fails once
// the server has committed. A cross-boot stop, which only a successor may release, is carried
// through a restart of the same generation: the new boot adopts it and releases it, the server
// serves with open admissions, no receipt is left, and the reply says nothing was changed.
TEST_F(UnrecordedOperation, ACrossBootStopWhoseReceiptCannotBeSavedIsEndedThroughARestart) {
    const json identity = server.control().configure({{"serverVersion", std::string(12000, '6')}});
    const std::string bootBefore = identity.at("bootId");
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper->paths().maintenanceLeaseURL().parent_path(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->fill(kRoomToRecordACommit);

    ::testing::internal::CaptureStderr();
    const std::string error = helperErrorOf([&] {
        acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, "server_stop", {identity.at("generationId")});
    });
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(error,
              "There is no room to record the stop, so nothing was changed. The server is still running. " +
                  std::string(kNoSpaceAdvice));
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status);
    EXPECT_NE(status->value("bootId", ""), bootBefore) << "the server was not restarted";
    EXPECT_EQ((*status)["lifecycle"]["state"], "accepting");
    EXPECT_EQ(loadMaintenanceLease(*helper), std::nullopt);
    disk->makeRoom();
}

// A commit whose answer is lost on a busy machine is the server's commit all the same: its status
// names the lease it granted for the operation asked, and the change goes on with it, its receipt
// saved, instead of being refused as a commit the server never made.
TEST_F(UnrecordedOperation, ACommitWhoseAnswerIsLostGoesOnWithTheLeaseTheServerNames) {
    const json identity = server.control().configure({{"drainReplyLost", true}});

    std::optional<MaintenanceLease> lease;
    ::testing::internal::CaptureStderr();
    const std::string error = helperErrorOf([&] {
        runNamingALostReceipt(*helper, [&] {
            lease = acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, "server_stop",
                                                    {identity.at("generationId")});
        });
    });
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(error, "");
    ASSERT_TRUE(lease);
    EXPECT_EQ(loadMaintenanceLease(*helper), lease);
    const auto status = maintenanceStatus(*helper, lease);
    ASSERT_TRUE(status);
    EXPECT_TRUE(maintenanceOperationMatches(*status, *lease));
    EXPECT_EQ(loadAskedOperation(*helper), std::nullopt) << "the note of what was asked outlived its receipt";
}

// The helper's clock for a home that refuses writes for a while: each sleep may give the folder its
// writes back (once `lifts` says the helper has met the refusal it is meant to outlast) or move the
// world on (`onSleep`, with the helper's uptime). The real clock, or, `stepped`, one that moves only
// by what the helper sleeps (a moment of real time each, for the processes it waits on), so that
// the retry's two minutes pass in a moment.
class LiftingClock : public Clock {
public:
    explicit LiftingClock(std::function<bool()> lifts, bool stepped = false)
        : lifts_(std::move(lifts)), stepped_(stepped) {}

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
    void onSleep(std::function<void(double)> step) { onSleep_ = std::move(step); }

    double uptime() const override { return stepped_ ? steppedUptime_.load() : Clock::uptime(); }
    std::chrono::system_clock::time_point now() const override {
        if (!stepped_) return Clock::now();
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(steppedUptime_.load() - kSteppedStart));
    }
    void sleep(double seconds) const override {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            if (folder_ && !folder_->lifted() && lifts_()) folder_->lift();
        }
        if (onSleep_) onSleep_(uptime());
        if (!stepped_) return Clock::sleep(seconds);
        steppedUptime_ = steppedUptime_.load() + std::max(seconds, 0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static constexpr double kSteppedStart = 1000;
    std::function<bool()> lifts_;
    std::function<void(double)> onSleep_;
    bool stepped_;
    mutable std::atomic<double> steppedUptime_{kSteppedStart};
    const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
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
    // The whole home refuses writes (the service manager's records too), not ~/.kiv-glasses alone.
    bool wholeHome = false;
};

void PrintTo(const RefusedForAWhile& row, std::ostream* out) { *out << row.name; }

// "The stop", as a reply's sentence begins with the change.
std::string capitalisedChange(const RefusedForAWhile& row) {
    std::string change = row.change;
    change.front() = 'T';
    return change;
}

// A change of `row`'s kind whose server commits while ~/.kiv-glasses, or the whole home, then
// refuses writes (bound read-only over itself, as `mount -o remount,bind,ro` makes it) until `clock`
// lifts it. The server keeps its record there too, as a real server does.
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

    // Runs the change's commit, as every locked command runs its step, with the folder refusing
    // writes from the server's commit on; its error is the reply the user reads.
    Outcome commitWhileTheHomeRefusesWrites(KivControlHelper& helper, LiftingClock& clock,
                                            const json& serverSettings = json::object()) {
        const RefusedForAWhile& row = GetParam();
        server_->control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
        json settings = serverSettings;
        settings["drainReplyHeld"] = true;
        const json identity = server_->control().configure(settings);
        bootBefore_ = identity.at("bootId");
        std::vector<std::string> successors;
        if (row.ownGeneration) successors.push_back(identity.at("generationId"));
        if (row.candidate) successors.push_back("6.31.0-fedcba987654");

        Outcome outcome;
        std::thread change([&] {
            ::testing::internal::CaptureStderr();
            const auto began = std::chrono::steady_clock::now();
            outcome.error = helperErrorOf([&] {
                runNamingALostReceipt(helper, [&] {
                    outcome.lease =
                        acquireMaintenanceLeaseIfNeeded(helper, std::nullopt, row.operationKind, successors);
                });
            });
            outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            ::testing::internal::GetCapturedStderr();
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!committed() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        auto readOnly = committed() ? ReadOnlyFolder::tryBind(row.wholeHome ? home_.path() : glasses_, outcome.whyNot)
                                    : nullptr;
        if (!committed()) outcome.whyNot = "the server never committed";
        outcome.bound = readOnly != nullptr;
        clock.hold(std::move(readOnly));
        // The helper may sleep on its clock while its drain is held (a loaded machine makes it
        // likelier): such a sleep comes before any refusal and must not give the folder back.
        clock.sleep(0);
        server_->control().answerHeldDrains();
        drainsAnswered_ = true;
        change.join();
        return outcome;
    }

    // Drives the service manager through a stand-in that runs it and notes each kickstart it
    // refused in a folder outside the home, so that a whole home refusing writes still lets the
    // test see the restart's first try refused.
    void noteRefusedRestarts(KivControlHelper& helper) const {
        const std::filesystem::path launchctl = restartNotes_.path() / "launchctl";
        writeFile(launchctl, "#!/bin/sh\n'" + std::string(kiv_build::launchdBinary) +
                                 "' \"$@\"\n"
                                 "status=$?\n"
                                 "if [ \"$1\" = kickstart ] && [ \"$status\" -ne 0 ]; then : >> \"${0%/*}/refused\"; fi\n"
                                 "exit \"$status\"\n");
        std::filesystem::permissions(launchctl, std::filesystem::perms::owner_all);
        helper.useServiceManager(ServiceManager(launchctl));
    }

    // Whether the helper met the refusal it must outlast: the server's own record of its adoption
    // for an operation a restart ends, the restart itself (its first try is refused) where the
    // whole home refuses the service manager's records too, and the receipt's save for one only
    // the candidate may take over. The restart is told by its refusal, not by the time: on a loaded
    // machine the helper sleeps while the receipt's first save is still under way, and giving the
    // home back then would let that save hold. The save's refusal comes once the held drain is
    // answered, at the helper's first sleep after it; a save that holds then ends the same way.
    std::function<bool()> refusalMet() const {
        return [this] {
            if (!GetParam().ended) return drainsAnswered_.load();
            if (GetParam().wholeHome) return std::filesystem::exists(restartNotes_.path() / "refused");
            try {
                return !server_->control().requestsTo("/api/maintenance/drain/adopt").empty();
            } catch (const std::exception&) {
                return false;
            }
        };
    }

    TempHome home_;
    TempHome restartNotes_{"kiv-restart-notes"};
    std::filesystem::path glasses_;
    std::filesystem::path serverRecord_;
    std::unique_ptr<LaunchdFakeServer> server_;
    std::string bootBefore_;
    std::atomic<bool> drainsAnswered_{false};
};

// Once the folder takes writes again, within the bound, an operation that a restart ends is ended
// (the server serves, no receipt is left, nothing changed), and a first managed install's has its
// receipt saved into its reserved room and goes on.
TEST_P(ReceiptRefusedForAWhile, ComesBackOnceTheHomeTakesWritesAgain) {
    const RefusedForAWhile& row = GetParam();
    LiftingClock clock(refusalMet());
    const auto helper = gate::makeHelper(server_->helperEnvironment(), home_.path(), clock);
    noteRefusedRestarts(*helper);
    const Outcome outcome = commitWhileTheHomeRefusesWrites(*helper, clock);
    if (!outcome.bound) GTEST_SKIP() << outcome.whyNot;

    EXPECT_TRUE(clock.lifted()) << "the helper gave up before it met the refusal: " << outcome.error;
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status);
    if (row.ended) {
        EXPECT_EQ(outcome.error, capitalisedChange(row) +
                                     " was not made: its receipt could not be saved on this computer (Could not "
                                     "atomically commit durable state), so Kiv Control restarted the server to open "
                                     "its admissions again. The server is running; try again once ~/.kiv-glasses "
                                     "takes writes.");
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

// A folder that refuses writes past the bound: the helper gives up once no step it could try would
// end within the two minutes of its clock (stepped here, so that they pass in a moment), and its
// reply says once, for the change just asked, that the server keeps its admissions closed and what
// opens it. Once the folder takes writes again, the next refusal that meets the closed server says
// its receipt was never saved and makes it from what the helper kept when it asked, so that trying
// again opens the server.
TEST_P(ReceiptRefusedForAWhile, GivesUpAfterTheBoundThenTheReceiptIsMadeAgain) {
    LiftingClock clock([] { return false; }, true);
    const auto helper = gate::makeHelper(server_->helperEnvironment(), home_.path(), clock);
    const double began = clock.uptime();
    const Outcome outcome = commitWhileTheHomeRefusesWrites(*helper, clock);
    if (!outcome.bound) GTEST_SKIP() << outcome.whyNot;

    EXPECT_EQ(outcome.error, std::string("Could not atomically commit durable state. The server keeps its admissions "
                                         "closed for ") +
                                 GetParam().change +
                                 ", and the receipt that opens them could not be saved on this computer. Kiv Control "
                                 "kept what it needs to make it: once ~/.kiv-glasses takes writes again, try again.");
    // Given up no sooner than the longest step (the restart) before the bound, and not after it.
    EXPECT_GE(clock.uptime() - began, kUnrecordedOperationSeconds - kLaunchctlTimeoutSeconds - 1);
    EXPECT_LE(clock.uptime() - began, kUnrecordedOperationSeconds);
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

// The bound is counted from the commit, not from the end of the drain: a drain that proves a safe
// restart only 80 seconds after the commit leaves the restart and the adoption the 40 that remain,
// and a successor that cannot record its adoption is given up on within them.
TEST_P(ReceiptRefusedForAWhile, TheBoundIsCountedFromTheCommit) {
    if (!GetParam().ended) GTEST_SKIP() << "the drain is waited for before a restart only";
    constexpr double kDrainedAfter = 80;
    LiftingClock clock([] { return false; }, true);
    const double began = clock.uptime();
    bool drained = false;
    clock.onSleep([&](double uptime) {
        if (drained || uptime - began < kDrainedAfter) return;
        drained = true;
        server_->control().configure({{"activeByKind", json::object()}});
    });
    const auto helper = gate::makeHelper(server_->helperEnvironment(), home_.path(), clock);
    const Outcome outcome =
        commitWhileTheHomeRefusesWrites(*helper, clock, {{"activeByKind", {{"meeting", 1}}}});
    if (!outcome.bound) GTEST_SKIP() << outcome.whyNot;

    EXPECT_TRUE(drained) << outcome.error;
    EXPECT_NE(outcome.error.find("The server keeps its admissions closed for"), std::string::npos) << outcome.error;
    EXPECT_LE(clock.uptime() - began, kUnrecordedOperationSeconds) << "the retry outlasted the bound";
}

// ~/.kiv-glasses on a disk of its own, frozen (as fsfreeze freezes it) from the server's commit on:
// every write there waits until it is thawed, as on a network home that stalls.
class FrozenHome {
public:
    explicit FrozenHome(std::filesystem::path mounted) : mounted_(std::move(mounted)) {}
    bool freeze() { return frozen_ = std::system(("fsfreeze -f '" + mounted_.string() + "' 2>/dev/null").c_str()) == 0; }
    void thaw() {
        if (frozen_) std::system(("fsfreeze -u '" + mounted_.string() + "'").c_str());
        frozen_ = false;
    }
    ~FrozenHome() { thaw(); }

private:
    std::filesystem::path mounted_;
    bool frozen_ = false;
};

// A home that stalls right after the server's commit holds the receipt's first save: the helper
// waits for it only within the two minutes from the commit (on a clock moved by what it sleeps, so
// that they pass in a moment), then says once that the server keeps its admissions closed, the
// lock free for what comes next; the save, left to itself, ends once the home answers again.
TEST(UnrecordedOperationOnAStallingHome, TheFirstSaveIsWaitedForOnlyWithinTheBound) {
    TempHome home;
    const std::filesystem::path glasses = home.path() / ".kiv-glasses";
    std::filesystem::create_directories(glasses);
    std::string whyNot;
    const auto disk = SmallDisk::tryMountImage(glasses, "ext4", 64 << 20, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    const std::filesystem::path serverRecord = glasses / "fake-server-state.json";
    LaunchdFakeServer server(home, LaunchdFakeServer::Launch::direct,
                             Environment{{"KIV_FAKE_SERVER_STATE", serverRecord.string()}});
    gate::writeToken(home.path());
    server.control().script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
    const json identity = server.control().configure({{"drainReplyHeld", true}});
    LiftingClock clock([] { return false; }, true);
    const auto helper = gate::makeHelper(server.helperEnvironment(), home.path(), clock);
    const auto committed = [&] {
        std::ifstream record(serverRecord);
        const json state = json::parse(record, nullptr, false);
        return state.is_object() && state.value("operation", json()).is_object();
    };

    std::string error;
    double seconds = 0;
    const double began = clock.uptime();
    std::promise<void> ended;
    std::future<void> changeEnded = ended.get_future();
    std::thread change([&] {
        ::testing::internal::CaptureStderr();
        error = helperErrorOf([&] {
            acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, "server_update", {"6.31.0-fedcba987654"});
        });
        seconds = clock.uptime() - began;
        ::testing::internal::GetCapturedStderr();
        ended.set_value();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!committed() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FrozenHome frozen(glasses);
    const bool stalled = committed() && frozen.freeze();
    server.control().answerHeldDrains();
    const bool endedInTime = changeEnded.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!endedInTime) frozen.thaw();
    change.join();
    if (!stalled) GTEST_SKIP() << "the home could not be frozen after the commit";
    EXPECT_TRUE(endedInTime) << "the helper was held by the save for as long as the home stalled";

    EXPECT_EQ(error, "~/.kiv-glasses did not take the receipt of the operation in time. The server keeps its "
                     "admissions closed for the update, and the receipt that opens them could not be saved on this "
                     "computer. Kiv Control kept what it needs to make it: once ~/.kiv-glasses takes writes again, "
                     "try again.");
    EXPECT_LE(seconds, kUnrecordedOperationSeconds + 0.1) << "the save was waited for past the bound";
    frozen.thaw();
    const auto saveGivenUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!loadMaintenanceLease(*helper) && std::chrono::steady_clock::now() < saveGivenUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(loadMaintenanceLease(*helper).has_value()) << "the save left to itself never ended";
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheCommit, ReceiptRefusedForAWhile,
    ::testing::Values(RefusedForAWhile{"stop", "server_stop", true, false, true, "the stop"},
                      RefusedForAWhile{"restart", "server_restart", true, false, true, "the restart"},
                      RefusedForAWhile{"update", "server_update", true, true, true, "the update"},
                      RefusedForAWhile{"first_managed_install", "server_update", false, true, false, "the update"},
                      RefusedForAWhile{"stop_whole_home", "server_stop", true, false, true, "the stop", true},
                      RefusedForAWhile{"restart_whole_home", "server_restart", true, false, true, "the restart", true},
                      RefusedForAWhile{"first_managed_install_whole_home", "server_update", false, true, false,
                                       "the update", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
