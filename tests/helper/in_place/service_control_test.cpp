// Starting and stopping an adopted server, leniently and strictly: the launchctl runs each makes,
// what each accepts from launchd, and the sentence of each failure.

#include <functional>

#include "in_place_fixture.h"
#include "in_place/in_place_control.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_launchd.h"
#include "in_place/in_place_record.h"

namespace {

using nlohmann::json;

// Runs the start, stop and strict launchd steps of an adopted server against a scripted launchctl
// and a fake server. Each table case goes through runCases, which clears what the last case left,
// arranges, acts, then compares the error sentence, the reply line and the launchctl runs that
// change something. The cases of a table share one home, one plist and one server, so that
// clearing must come first. The separate tests measure how long the waits last and how often they
// poll, read from the fixture's clock.
struct ControlCase {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> act;
    std::string error;
    std::string message;               // "": no reply line
    std::vector<std::string> changes;  // the launchctl runs other than "print", in order
};

class ServiceControlTest : public InPlaceTest {
protected:
    // Keeps only the launchctl program itself, so markers beside it, such as the stuck one, cannot
    // leak into the next case. The ownership record goes too: a case that does not call
    // recordPlist runs without one.
    void forgetJobState() {
        for (const auto& entry : std::filesystem::directory_iterator(launchctlFolder())) {
            if (entry.path().filename() != "launchctl") std::filesystem::remove(entry.path());
        }
        std::filesystem::remove(helper().paths().inPlaceURL());
        server.reset();
    }

    std::vector<std::string> changes() const {
        std::vector<std::string> runs;
        for (const auto& call : calls()) {
            // A match of rfind at position 0 is a prefix test. State queries are dropped because
            // they change nothing, so a case need not say how often launchd was asked.
            if (call.rfind("print", 0) != 0) runs.push_back(call);
        }
        return runs;
    }

    // Only the path matters to the cases: the canonical plist is accepted, while any other is
    // refused before launchctl changes anything.
    void recordPlist(const std::string& path) {
        saveInPlace(helper(), InPlaceRecord{.plistPath = path, .adoptedAt = "2026-05-01T09:30:00Z"});
    }

    void runCases(const std::vector<ControlCase>& cases) {
        writeLegacyAgent();
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.name);
            forgetJobState();
            // Must follow forgetJobState, which would delete the markers and the record that a
            // case arranges.
            testCase.arrange();
            const CallOutcome outcome = outcomeOf(testCase.act);
            EXPECT_EQ(outcome.error, testCase.error);
            // Failures and quiet successes both expect no reply, so the error sentence alone tells
            // them apart.
            if (testCase.message.empty()) {
                EXPECT_TRUE(outcome.reply.is_null()) << outcome.reply;
            } else {
                EXPECT_EQ(outcome.reply.value("message", ""), testCase.message);
                EXPECT_EQ(outcome.reply.value("ok", false), true);
                // A missing key makes at() throw, whereas value() above turns it into an ordinary
                // mismatch.
                EXPECT_TRUE(outcome.reply.at("details").is_object());
            }
            // Whole vectors are compared, so an extra, repeated or reordered run fails the case as
            // surely as a missing one.
            EXPECT_EQ(changes(), testCase.changes);
        }
    }

    std::string bootstrapOf(const std::filesystem::path& file) const {
        return "bootstrap " + domain() + " " + file.string();
    }
};

// A loaded, healthy server gets no bootstrap, and a stopped one gets exactly one. The second
// argument of startInPlace decides whether success prints a reply line.
TEST_F(ServiceControlTest, StartInPlace) {
    const std::string canonical = bootstrapOf(plist());
    const auto start = [&] { startInPlace(helper(), true); };
    runCases({
        {"running and healthy",
         [&] {
             markLoaded();
             serveHealthy();
         },
         start,
         "",
         "Your server is already running",
         {}},
        {"running and healthy, quietly",
         [&] {
             markLoaded();
             serveHealthy();
         },
         [&] { startInPlace(helper(), false); },
         "",
         "",
         {}},
        {"running but degraded",
         [&] {
             markLoaded();
             // The body is the healthy one and only the status is wrong, so a good body does not
             // outweigh HTTP 500.
             serveHealth(kHealthyBody, 500);
         },
         start,
         "The in-place server is running but degraded: health endpoint returned HTTP 500",
         "",
         {}},
        {"stopped", [&] { serveHealthy(); }, start, "", "Your server was started", {canonical}},
        {"stopped, quietly", [&] { serveHealthy(); }, [&] { startInPlace(helper(), false); }, "", "", {canonical}},
        {"stopped, adopted through the canonical record",
         [&] {
             recordPlist(plist().string());
             serveHealthy();
         },
         start,
         "",
         "Your server was started",
         {canonical}},
        {"bootstrap refused", [&] { failing("bootstrap"); }, start, "Start failed: Boom: bootstrap", "", {canonical}},
        {"recorded plist elsewhere",
         [&] {
             // The fake server is healthy here, yet the start fails with no launchctl change: the
             // record is checked before any bootstrap.
             recordPlist((home.path() / "other.plist").string());
             serveHealthy();
         },
         start,
         "The in-place ownership record points at an unexpected plist.",
         "",
         {}},
    });
}

// Because the job is already loaded, a refused bootstrap does not end the start; it goes on to the
// health wait and fails there instead. The strict bootstrap further down reports the same refusal
// as an error.
TEST_F(ServiceControlTest, StartAcceptsARefusedBootstrapOfALoadedJobAndWaitsAMinuteForHealth) {
    pointAtNothing();  // loaded, yet nothing listens and nothing answers
    writeLegacyAgent();
    markLoaded();
    failing("bootstrap");
    const double started = clock.uptime();
    const CallOutcome outcome = outcomeOf([&] { startInPlace(helper(), true); });
    EXPECT_EQ(outcome.error, "Server started but did not report healthy in time.");
    EXPECT_EQ(callsOf("bootstrap"), std::vector<std::string>{bootstrapOf(plist())});
    // The wait must use its full 60 seconds, and the steps around it may add less than one more.
    EXPECT_GE(clock.uptime() - started, 60);
    EXPECT_LT(clock.uptime() - started, 61);
}

// A job that is not loaded needs no bootout, and a refused bootout counts as success when the job
// is gone afterwards.
TEST_F(ServiceControlTest, StopInPlace) {
    const std::string bootout = "bootout " + target();
    const auto stop = [&] { stopInPlace(helper()); };
    runCases({
        // The fake server keeps listening: the port wait runs out and is ignored.
        {"running", [&] { markLoaded(); }, stop, "", "Your server was stopped", {bootout}},
        {"not loaded", [] {}, stop, "", "Your server was stopped", {}},
        {"bootout refused, job gone anyway",
         [&] {
             markLoaded();
             failing("bootout");
         },
         stop,
         "",
         "Your server was stopped",
         {bootout}},
        {"bootout refused, job still loaded",
         [&] {
             markLoaded();
             failing("bootout");
             // Without this the refused bootout would still leave no job behind, as in the case
             // above, and the stop would succeed.
             stuckLoaded();
         },
         stop,
         "Stop failed: Boom: bootout",
         "",
         {bootout}},
    });
}

// The strict steps print no reply and forgive less than start and stop: a refusal by launchd is an
// error in itself, and ports that stay busy after a bootout are reported rather than ignored.
TEST_F(ServiceControlTest, StrictSteps) {
    const std::string bootout = "bootout " + target();
    const std::string canonical = bootstrapOf(plist());
    const auto strictBootout = [&] { strictBootoutInPlace(helper()); };
    const auto strictBootstrap = [&] { strictBootstrapInPlace(helper()); };
    runCases({
        {"bootout, not loaded", [] {}, strictBootout, "", "", {}},
        {"bootout refused",
         [&] {
             markLoaded();
             // The same arrangement passes in StopInPlace, where only the job's absence counts.
             failing("bootout");
         },
         strictBootout,
         "launchd could not unload the adopted server: Boom: bootout",
         "",
         {bootout}},
        {"bootout, job lingers",
         [&] {
             markLoaded();
             // Here bootout itself succeeds, so the failure comes from the later check that the
             // job has really gone.
             stuckLoaded();
         },
         strictBootout,
         "launchd still reports the adopted server as loaded.",
         "",
         {bootout}},
        {"bootout, ports stay busy",
         [&] { markLoaded(); },
         strictBootout,
         "Ports " + std::to_string(server.port()) + "/3143 did not clear after the previous server stopped.",
         "",
         {bootout}},
        {"bootstrap", [] {}, strictBootstrap, "", "", {canonical}},
        {"bootstrap through the canonical record",
         [&] { recordPlist(plist().string()); },
         strictBootstrap,
         "",
         "",
         {canonical}},
        {"bootstrap refused, even of a loaded job",
         [&] {
             markLoaded();
             failing("bootstrap");
         },
         strictBootstrap,
         "launchd could not load the adopted server: Boom: bootstrap",
         "",
         {canonical}},
        {"bootstrap, recorded plist elsewhere",
         [&] { recordPlist((home.path() / "other.plist").string()); },
         strictBootstrap,
         "The in-place ownership record points at an unexpected plist.",
         "",
         {}},
    });
}

TEST_F(ServiceControlTest, StrictBootoutGivesLaunchdFiveSecondsThenWaitsForThePorts) {
    pointAtNothing();
    writeLegacyAgent();
    markLoaded();
    stuckLoaded();
    double started = clock.uptime();
    EXPECT_EQ(outcomeOf([&] { strictBootoutInPlace(helper()); }).error,
              "launchd still reports the adopted server as loaded.");
    EXPECT_GE(clock.uptime() - started, 5);
    // Allows the last poll to overrun the five seconds by less than a fifth of a second.
    EXPECT_LT(clock.uptime() - started, 5.2);

    // With the marker gone the next bootout can unload the job, which markLoaded first puts back.
    std::filesystem::remove(launchctlFolder() / (std::string("stuck-") + kServerLabel));
    markLoaded();
    started = clock.uptime();
    EXPECT_EQ(outcomeOf([&] { strictBootoutInPlace(helper()); }).error, "");
    EXPECT_FALSE(loaded());
    // Nothing listens on the ports, so neither wait may run to its limit once the job has gone.
    EXPECT_LT(clock.uptime() - started, 1);
}

TEST_F(ServiceControlTest, HealthWaitPollsEveryHalfSecondUntilHealthyOrOutOfTime) {
    // The 503 rule is used up first: two polls fail, each followed by a sleep, and the third meets
    // the healthy rule, hence two sleeps.
    server.script(json::array({{{"path", "/api/health"}, {"json", kHealthyBody}},
                               {{"path", "/api/health"}, {"status", 503}, {"json", json::object()}, {"times", 2}}}));
    EXPECT_TRUE(waitForInPlaceHealth(helper(), 30));
    EXPECT_EQ(clock.sleeps(), 2);

    // Drops the healthy rule and the request log; with the three earlier polls still logged, the
    // count below would be 9.
    server.reset();
    const double started = clock.uptime();
    EXPECT_FALSE(waitForInPlaceHealth(helper(), 3));
    EXPECT_DOUBLE_EQ(clock.uptime() - started, 3);
    size_t polls = 0;
    // Each comparison adds 0 or 1. Polls at 0, 0.5, 1, 1.5, 2 and 2.5 seconds make six, with none
    // at the 3-second limit itself.
    for (const auto& request : server.requests()) polls += request.at("path") == "/api/health";
    EXPECT_EQ(polls, 6u);
}

}  // namespace
