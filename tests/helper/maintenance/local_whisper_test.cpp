// Local Whisper readiness: the judgement of one health reply, and the wait on the running server.

#include <gtest/gtest.h>

#include "maintenance_fixture.h"
#include "whisper/local_whisper.h"

namespace {

using nlohmann::json;

// Checks how one health reply is judged for local Whisper, and how the wait acts on that judgement
// while it polls. The table passes fixed replies and a server version straight to
// localWhisperReadinessFailure, with no server involved. The WhisperWait tests first script
// /api/health on the fake server, then run waitForLocalWhisper through waitOutcome, which turns a
// normal return or an exception into one string to compare. A rule scripted later is answered
// before an earlier one, so the standing answer goes in first and the short-lived ones after it.
json healthOf(const json& whisper) { return {{"status", "ok"}, {"whisper_health", whisper}}; }

struct JudgementCase {
    const char* name;
    json health;
    const char* serverVersion;
    // Nothing here means the reply does not block.
    std::optional<std::string> sentence;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as JudgementCase;
// failures then show the case name.
void PrintTo(const JudgementCase& judgement, std::ostream* out) { *out << judgement.name; }

class WhisperJudgement : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(WhisperJudgement, BlocksOnlyAConfiguredProcessThatIsNotUp) {
    const auto& judgement = GetParam();
    EXPECT_EQ(localWhisperReadinessFailure(judgement.health, judgement.serverVersion), judgement.sentence);
}

const json kLoading = {{"serverConfigured", true}, {"server", false}, {"startupState", "loading"}};

// The same loading reply blocks at 6.15.4 but not at 6.15.3 or at the two-part "6.15". Flags count
// only as JSON booleans: "true" as text leaves serverConfigured unset, which blocks nothing, and
// leaves server not up, which blocks. A missing startupState reads as not_started, and a lastError
// is added after a colon.
INSTANTIATE_TEST_SUITE_P(
    Replies, WhisperJudgement,
    ::testing::Values(
        JudgementCase{"loading", healthOf(kLoading), "6.15.4", "Local Whisper is loading"},
        JudgementCase{"olderServer", healthOf(kLoading), "6.15.3", std::nullopt},
        JudgementCase{"unreadableVersion", healthOf(kLoading), "6.15", std::nullopt},
        JudgementCase{"ready", healthOf({{"serverConfigured", true}, {"server", true}}), "6.15.4", std::nullopt},
        JudgementCase{"batchOnly", healthOf({{"serverConfigured", false}, {"server", false}}), "6.15.4", std::nullopt},
        JudgementCase{"configuredAsText", healthOf({{"serverConfigured", "true"}, {"server", false}}), "6.15.4",
                      std::nullopt},
        JudgementCase{"errorWithoutState",
                      healthOf({{"serverConfigured", true}, {"server", false}, {"lastError", "model file missing"}}),
                      "6.15.4", "Local Whisper not_started: model file missing"},
        JudgementCase{"stateAndError",
                      healthOf({{"serverConfigured", true}, {"startupState", "failed"}, {"lastError", "crashed"}}),
                      "6.20.0", "Local Whisper failed: crashed"},
        JudgementCase{"serverAsText", healthOf({{"serverConfigured", true}, {"server", "true"}}), "6.15.4",
                      "Local Whisper is not_started"},
        JudgementCase{"noWhisperObject", json{{"status", "ok"}}, "6.15.4", std::nullopt},
        JudgementCase{"whisperNotAnObject", healthOf("ready"), "6.15.4", std::nullopt}));

class WhisperWait : public MaintenanceServerTest {
protected:
    // Answers `whisper` to the next `times` health polls (after any earlier scripted run).
    void healthAnswers(const json& whisper, int times = 0) {
        json rule = {{"path", "/api/health"}, {"json", healthOf(whisper)}};
        // Without "times" the rule keeps answering, which the time-out test needs for its four
        // polls.
        if (times > 0) rule["times"] = times;
        server.script(json::array({rule}));
    }

    // Gives "ready" when the wait returns, otherwise the exception's text; what was printed is
    // left in progress_.
    std::string waitOutcome(double timeout) {
        ::testing::internal::CaptureStderr();
        std::string outcome = "ready";
        try {
            waitForLocalWhisper(helper(), timeout);
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        // Reached on both paths, because GoogleTest allows only one capture of standard error at a
        // time and a test may call this again.
        progress_ = ::testing::internal::GetCapturedStderr();
        return outcome;
    }

    size_t healthPolls() const { return requestsTo("/api/health").size(); }

    std::string progress_;
};

TEST_F(WhisperWait, PollsEveryHalfSecondUntilReady) {
    // The lasting ready answer goes in first; the two loading answers scripted next are used up
    // before it.
    healthAnswers({{"serverConfigured", true}, {"server", true}});
    healthAnswers(kLoading, 2);

    EXPECT_EQ(waitOutcome(60), "ready");
    EXPECT_EQ(progress_, "Verifying local Whisper…\n");
    // Loading, loading, ready: three polls with a sleep after each of the first two.
    EXPECT_EQ(healthPolls(), 3u);
    EXPECT_EQ(clock.sleeps(), 2);
    auto polls = requestsTo("/api/health");
    // Health is asked without the pairing token or a lease.
    EXPECT_EQ(header(polls[0], "x-kiv-token"), "(absent)");
    EXPECT_EQ(header(polls[0], "x-kiv-maintenance-lease"), "(absent)");
}

TEST_F(WhisperWait, GivesUpAfterTheTimeOutWithTheLastReason) {
    healthAnswers({{"serverConfigured", true}, {"startupState", "loading"}, {"lastError", "model download slow"}});
    EXPECT_EQ(waitOutcome(2),
              "Local Whisper did not become ready (loading: model download slow); the server remains available.");
    // Polled at 0, 0.5, 1 and 1.5 seconds; the deadline is reached before a fifth.
    EXPECT_EQ(healthPolls(), 4u);
}

// The rules are served in the reverse of the order they are scripted. The 503 carries a complete
// loading report, so only its status can rule it out; if it counted, the message would give
// "loading" as the reason.
TEST_F(WhisperWait, AServerThatNeverReportsWhisperIsNotReady) {
    // A list body, then no whisper object, then refusals: none of them is a report.
    server.script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", healthOf(kLoading)}}}));
    server.script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}, {"times", 1}}}));
    server.script(json::array({{{"path", "/api/health"}, {"json", json::array({healthOf(kLoading)})}, {"times", 1}}}));
    EXPECT_EQ(waitOutcome(1.5),
              "Local Whisper did not become ready (Whisper health did not answer); the server remains available.");
    // With 1.5 seconds the polls fall at 0, 0.5 and 1, one for each kind of reply.
    EXPECT_EQ(healthPolls(), 3u);
}

TEST_F(WhisperWait, FailsAtOnceWhenStartUpFailedForGood) {
    healthAnswers({{"serverConfigured", true}, {"server", false}, {"startupState", "unavailable"}});
    EXPECT_EQ(waitOutcome(60), "Local Whisper failed to recover (unavailable); the server remains available.");
    // No sleep, although 60 seconds were allowed: the first reply ended the wait.
    EXPECT_EQ(clock.sleeps(), 0);

    // Answered ahead of the "unavailable" rule, which is still in place.
    healthAnswers({{"serverConfigured", true}, {"startupState", "failed"}, {"lastError", "exit 134"}});
    EXPECT_EQ(waitOutcome(60), "Local Whisper failed to recover (failed: exit 134); the server remains available.");
}

TEST_F(WhisperWait, FailsAtOnceWithoutLocalWhisperSetUp) {
    // The state says loading, which would normally keep the wait going, but serverConfigured false
    // is decisive.
    healthAnswers({{"serverConfigured", false}, {"server", false}, {"startupState", "loading"}});
    EXPECT_EQ(waitOutcome(60), "Local Whisper prerequisites are not installed; the server remains available.");
    EXPECT_EQ(healthPolls(), 1u);
}

TEST_F(WhisperWait, ANonPositiveTimeOutAsksNothing) {
    // A ready server stands by, so a single poll would turn the outcome into "ready".
    healthAnswers({{"serverConfigured", true}, {"server", true}});
    for (double timeout : {0.0, -5.0}) {
        EXPECT_EQ(waitOutcome(timeout),
                  "Local Whisper did not become ready (Whisper health did not answer); the server remains available.");
    }
    EXPECT_EQ(healthPolls(), 0u);
}

}  // namespace
