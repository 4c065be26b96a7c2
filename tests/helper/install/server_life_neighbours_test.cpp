// What stands beside the server on this computer, end to end: another user's program that takes
// the server's port the instant an update lets it go, or while its restore puts the previous
// server back.

#include <unistd.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "server_life_rows.h"
#include "support/machine/listener_of_another_user.h"

namespace {

// Where the server stands when its restore met another user's program on the port `port`.
std::string notRestoredBesideAnotherUser(int port) {
    return "The server is not running: it could not be restored, as ports " + std::to_string(port) +
           "/3143 are held by a program of another user of this computer, which Kiv Control can neither see nor "
           "stop. Ask that user to stop it: Kiv Control then restores it within a minute, or choose Repair Managed "
           "Runtime.";
}

// Another user's program that listens on the port when asked, from a thread that lives until it is
// stopped: the listener's child ends with the thread that started it, and a step of the helper
// held still is continued from a thread that ends at once.
class ListenerWhenAsked {
public:
    explicit ListenerWhenAsked(int port)
        : owner_([this, port] {
              if (!askedFuture_.get()) return;
              std::unique_ptr<ListenerOfAnotherUser> theirs;
              try {
                  theirs = std::make_unique<ListenerOfAnotherUser>("127.0.0.1", port);
              } catch (const std::runtime_error&) {
                  // Said by listening().
              }
              listening_.set_value(theirs && theirs->listening(0));
              stoppedFuture_.wait();
          }) {}
    ~ListenerWhenAsked() { stop(); }
    // Returns once the program listens, or could not.
    void listen() {
        asked_.set_value(true);
        wasAsked_ = true;
        listens_ = listeningFuture_.get();
    }
    bool listening() const { return listens_; }
    void stop() {
        if (!owner_.joinable()) return;
        if (wasAsked_) {
            stopped_.set_value();
        } else {
            asked_.set_value(false);
        }
        owner_.join();
    }

private:
    std::promise<bool> asked_;
    std::promise<bool> listening_;
    std::promise<void> stopped_;
    std::future<bool> askedFuture_ = asked_.get_future();
    std::future<bool> listeningFuture_ = listening_.get_future();
    std::future<void> stoppedFuture_ = stopped_.get_future();
    bool wasAsked_ = false;
    bool listens_ = false;
    std::thread owner_;
};

class NeighbourRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    // Another user's program binds the port the moment the update's bootout frees it: the update
    // says so and where the server stands, rather than that nothing was changed; once that program
    // ends, the minute's check brings the previous server back.
    InstallRun updateThatLosesThePortToAnotherUser() {
        if (geteuid() != 0) {
            [] { GTEST_SKIP() << "only root can listen as another user"; }();
            return {};
        }
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        auto theirs = ListenerOfAnotherUser::takingThePortOnceFree("127.0.0.1", port);
        const InstallRun update = helperRun({"update"});
        EXPECT_TRUE(theirs->listening(0)) << "the other user never took the port";
        EXPECT_FALSE(update.ok());
        EXPECT_EQ(update.message(), "Update failed. " + notRestoredBesideAnotherUser(port) +
                                        " Original error: Ports " + std::to_string(port) + "/3143 are held by a "
                                        "program of another user of this computer, which Kiv Control can neither see "
                                        "nor stop. Ask that user to stop it before starting the Kiv server.")
            << update.program.standardError;
        theirs.reset();
        return helperRun({"reconcile-automatic"});
    }

    // The candidate fails its own health check, and another user's program binds the port while
    // the previous server is put back (the restore's run of kiv-launchd held still after its
    // enable, the candidate booted out by then): the reply says that the update failed and why,
    // that the server is not running, and what brings it back; once that program ends, the
    // minute's check does.
    InstallRun updateWhoseRestoreLosesThePortToAnotherUser() {
        if (geteuid() != 0) {
            [] { GTEST_SKIP() << "only root can listen as another user"; }();
            return {};
        }
        serveStagedGenerations(
            {{"versions", {{kNew, {{"rules", json::array({{{"path", "/api/health"},
                                                           {"json", lifecycle::whisperFailedHealth()}}})}}}}}});
        if (!requireFirstInstall(false)) return {};
        settleRecoveryAgent();
        ListenerWhenAsked theirs(port);
        // The restore's enable is the second of the update's.
        PausedRuns paused(*this, {"enable", serverTarget()}, 2, [&] { theirs.listen(); });
        Environment settings = npm->environmentFor(environment());
        settings[PausedRuns::variable] = "enabled " + std::string(KivControlHelper::label);
        const InstallRun update = runHelperWith({"update"}, settings);
        EXPECT_TRUE(paused.filled()) << "the restore's enable never ran";
        EXPECT_TRUE(theirs.listening()) << "the other user never took the port";
        EXPECT_FALSE(update.ok());
        EXPECT_EQ(update.message(), "Update failed. " + notRestoredBesideAnotherUser(port) +
                                        " Original error: Managed server verification failed: Local Whisper failed: "
                                        "model missing.")
            << update.program.standardError;
        theirs.stop();
        return helperRun({"reconcile-automatic"});
    }
};

using ServerLifeBesideNeighbours = ServerLifeScenarios<NeighbourRows>;

TEST_P(ServerLifeBesideNeighbours, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

INSTANTIATE_TEST_SUITE_P(Rows, ServerLifeBesideNeighbours,
                         ::testing::Values(Scenario<NeighbourRows>{"updateThatLosesThePortToAnotherUser",
                                                                   &NeighbourRows::updateThatLosesThePortToAnotherUser,
                                                                   kOld, ""},
                                           Scenario<NeighbourRows>{"updateWhoseRestoreLosesThePortToAnotherUser",
                                                                   &NeighbourRows::updateWhoseRestoreLosesThePortToAnotherUser,
                                                                   kOld, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
