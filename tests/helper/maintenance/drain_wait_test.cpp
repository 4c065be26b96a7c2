// Waiting for the restart proof of a committed drain against the fake server, on a hand-moved
// clock: when it returns, what the user reads meanwhile, and how each way of failing ends.

#include <gtest/gtest.h>

#include <functional>

#include "lease_fixture.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/drain_wait.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;

const std::string kTimedOutTail = ". The committed operation remains closed and persisted for Repair.";
const char* kStatusDisappeared =
    "Credentialed maintenance status disappeared. Repair can resume from the persisted operation receipt.";
const char* kIdentityChanged = "The source server identity changed before the maintenance drain was committed.";

// Time also passes while the helper reads: each reading of the monotonic clock moves it on.
class ReadingTakesTime : public ManualHelperClock {
public:
    explicit ReadingTakesTime(double secondsPerReading) : secondsPerReading_(secondsPerReading) {}
    double uptime() const override {
        advance(secondsPerReading_);
        return ManualHelperClock::uptime();
    }

private:
    double secondsPerReading_;
};

// A wall clock set back by a minute at the helper's first sleep (the user, or the network time
// service, corrects it), while the monotonic clock goes on.
class WallClockSetBack : public ManualHelperClock {
public:
    std::chrono::system_clock::time_point now() const override {
        return ManualHelperClock::now() - (sleeps() > 0 ? std::chrono::minutes(1) : std::chrono::minutes(0));
    }
};

class DrainWait : public LeaseServerTest {
protected:
    DrainWait() {
        shareToken();
        lease_ = commitUpdate();
        sleepsBeforeTheWait_ = clock.sleeps();
    }

    size_t statusReads() const { return requestsTo("/api/maintenance/status").size(); }
    // The sleeps since the drain was committed: the commit itself sleeps on the clock while its
    // receipt is still on its way to the disk, as often as a loaded machine makes it.
    int sleepsOfTheWait() const { return clock.sleeps() - sleepsBeforeTheWait_; }

    MaintenanceLease lease_;

private:
    int sleepsBeforeTheWait_ = 0;
};

TEST_F(DrainWait, AProofOnTheFirstPassReturnsTheReceiptAtOnce) {
    const size_t before = statusReads();
    MaintenanceLease returned;
    const std::string progress = progressOf([&] { returned = waitForRestartProof(helper(), lease_); });

    EXPECT_EQ(returned, lease_);
    EXPECT_EQ(progress, "Draining active work safely…\n");
    EXPECT_EQ(statusReads(), before + 1);
    EXPECT_EQ(sleepsOfTheWait(), 0);
}

TEST_F(DrainWait, ATimeOutOfZeroEndsBeforeAskingTheServer) {
    const size_t before = statusReads();
    EXPECT_EQ(helperErrorOf([&] { progressOf([&] { waitForRestartProof(helper(), lease_, 0); }); }),
              "Timed out draining unknown active work" + kTimedOutTail);
    EXPECT_EQ(statusReads(), before);
    EXPECT_EQ(receiptOnDisk(), lease_);
}

TEST_F(DrainWait, WorkThatNeverFinishesIsReportedEveryThreeSecondsUntilTheDeadline) {
    server.configure({{"activeByKind", {{"transcription", 1}, {"chat", 2}}}});
    const size_t before = statusReads();
    std::string error;
    const std::string progress = progressOf([&] { error = helperErrorOf([&] { waitForRestartProof(helper(), lease_, 10); }); });

    EXPECT_EQ(error, "Timed out draining chat=2, transcription=1" + kTimedOutTail);
    EXPECT_EQ(progress,
              "Draining active work safely…\n"
              "Draining: chat=2, transcription=1 · 10s remaining…\n"
              "Draining: chat=2, transcription=1 · 7s remaining…\n"
              "Draining: chat=2, transcription=1 · 4s remaining…\n"
              "Draining: chat=2, transcription=1 · 1s remaining…\n");
    EXPECT_EQ(sleepsOfTheWait(), 20) << "two reads a second for ten seconds";
    EXPECT_EQ(statusReads(), before + 20);
    EXPECT_EQ(receiptOnDisk(), lease_) << "the operation stays committed for Repair";
}

// The kinds of work are the server's words: the progress line that names them passes the reply
// gate as the dispatcher hands it down, masked and cut to a sentence, never shown whole.
TEST_F(DrainWait, TheServersWordsInAProgressLineAreMaskedAndCut) {
    helper().gateRepliesWith(serverTextReplyGate(helper()));
    std::string words;
    while (words.size() < 12000) words += "busy ";
    const std::string token = kToken;
    const std::string bearer = "QmVhcmVyU2VjcmV0MDEyMzQ1Njc4OQ";
    const std::string kind = "upstream " + token + " Authorization: Bearer " + bearer + " sk-ant-api03-" +
                             std::string(64, 'k') + " " + words;
    server.configure({{"activeByKind", {{kind, 1}}}});
    const std::string progress =
        progressOf([&] { helperErrorOf([&] { waitForRestartProof(helper(), lease_, 1); }); });

    EXPECT_EQ(progress.find(token.substr(0, 10)), std::string::npos) << progress.substr(0, 300);
    EXPECT_EQ(progress.find(bearer.substr(0, 8)), std::string::npos);
    EXPECT_EQ(progress.find(std::string(20, 'k')), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t start = 0, end = 0; start < progress.size(); start = end + 1, ++lines) {
        end = progress.find('\n', start);
        EXPECT_LE(end - start, serverSentenceMaxChars * 4) << "a progress line longer than a sentence";
    }
    EXPECT_EQ(lines, 2u) << progress.substr(0, 300);
}

TEST_F(DrainWait, SecondsLeftAreRoundedUp) {
    server.configure({{"activeByKind", {{"chat", 1}}}});
    const std::string progress =
        progressOf([&] { helperErrorOf([&] { waitForRestartProof(helper(), lease_, 4.2); }); });
    EXPECT_EQ(progress,
              "Draining active work safely…\n"
              "Draining: chat=1 · 5s remaining…\n"
              "Draining: chat=1 · 2s remaining…\n");
}

TEST_F(DrainWait, ADeadlinePassedDuringTheStatusReadLeavesNoSeconds) {
    ReadingTakesTime slowClock(1.5);
    KivControlHelper slowHelper(environment_, slowClock);
    server.configure({{"activeByKind", {{"chat", 1}}}});
    std::string error;
    const std::string progress =
        progressOf([&] { error = helperErrorOf([&] { waitForRestartProof(slowHelper, lease_, 2); }); });
    EXPECT_EQ(progress, "Draining active work safely…\nDraining: chat=1 · 0s remaining…\n");
    EXPECT_EQ(error, "Timed out draining chat=1" + kTimedOutTail);
}

// The drain's time is the monotonic clock's: a wall clock set back does not stretch it.
TEST_F(DrainWait, AWallClockSetBackDoesNotStretchTheWait) {
    WallClockSetBack setBack;
    KivControlHelper setBackHelper(environment_, setBack);
    server.configure({{"activeByKind", {{"chat", 1}}}});
    std::string error;
    const std::string progress =
        progressOf([&] { error = helperErrorOf([&] { waitForRestartProof(setBackHelper, lease_, 10); }); });

    EXPECT_EQ(error, "Timed out draining chat=1" + kTimedOutTail);
    EXPECT_EQ(setBack.sleeps(), 20) << "two reads a second for ten seconds";
    EXPECT_EQ(progress.find("Draining: chat=1 · 10s remaining…\n"), progress.find("Draining: chat=1"));
    EXPECT_NE(progress.find("Draining: chat=1 · 1s remaining…\n"), std::string::npos) << progress;
}

TEST_F(DrainWait, AProofForAnotherNonceIsNamedAsTheBlocker) {
    MaintenanceLease wrongCredential = lease_;
    wrongCredential.nonce = std::string(43, 'A');
    EXPECT_EQ(helperErrorOf([&] { progressOf([&] { waitForRestartProof(helper(), wrongCredential, 1); }); }),
              "Timed out draining proof nonce mismatch" + kTimedOutTail);
}

TEST_F(DrainWait, AnExpiredSameBootReceiptNeverProves) {
    server.reset();
    shareToken();
    clearMaintenanceLease(helper());
    auto committed = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "same_boot_maintenance", {});
    ASSERT_TRUE(committed);
    committed->expiresAt = timestamps::secondsSince2001(clock.now());

    EXPECT_EQ(helperErrorOf([&] { progressOf([&] { waitForRestartProof(helper(), *committed, 1); }); }),
              "Timed out draining restart proof (no cause reported)" + kTimedOutTail);
}

TEST_F(DrainWait, AnOperationTheServerNoLongerHoldsEndsTheWait) {
    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        {"operation forgotten", [&] { server.reset(); server.configure({{"token", kToken}}); }},
        {"status refused", [&] { server.script(json::array({{{"path", "/api/maintenance/status"}, {"status", 500}, {"json", json::object()}}})); }},
        {"lease contract gone", [&] { server.configure({{"status", {{"contractVersion", 1}}}}); }},
    };
    for (const auto& [name, loss] : losses) {
        server.reset();
        shareToken();
        clearMaintenanceLease(helper());
        const MaintenanceLease lease = commitUpdate();
        loss();
        EXPECT_EQ(helperErrorOf([&] { progressOf([&] { waitForRestartProof(helper(), lease, 10); }); }),
                  kStatusDisappeared)
            << name;
        EXPECT_EQ(receiptOnDisk(), lease) << name;
    }
}

TEST_F(DrainWait, AnotherServerIdentityEndsTheWait) {
    const std::vector<std::pair<const char*, json>> changes = {
        {"another boot reported", {{"status", {{"bootId", "another-boot"}}}}},
        {"identity incomplete", {{"status", {{"serverInstanceId", ""}}}}},
        {"another generation running", {{"generationId", "6.30.0-ffffffffffff"}}},
    };
    for (const auto& [name, settings] : changes) {
        server.configure({{"status", json::object()}, {"generationId", lease_.generationId}});
        server.configure(settings);
        EXPECT_EQ(helperErrorOf([&] { progressOf([&] { waitForRestartProof(helper(), lease_, 10); }); }), kIdentityChanged)
            << name;
    }
}

}  // namespace
