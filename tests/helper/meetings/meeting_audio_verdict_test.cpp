// The meeting audio verdict: silence alone never alerts; a fresh heartbeat that arrived well after
// the last chunk must prove the phone is up and capturing before "stopped" or "paused" is said.
// Then the watch over a worked data folder, and the command's reply over the test home's folder.

#include "meetings/audio/meeting_audio_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "meeting_audio_fixture.h"
#include "support/run_program.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// The fixed present for the verdict tests, 2026-09-14T15:33:20Z, so that each age and printed time
// comes out exact and does not depend on when the tests run.
const std::int64_t kVerdictNowMillis = 1789400000000;

SessionTime verdictSecondsBeforeNow(double seconds) {
    // The product is taken in floating point before the cast, so fractions of a second survive:
    // 90.75 becomes 90750 ms. Casting the seconds first would lose the part the truncation checks
    // depend on.
    return meetingAudioTime(kVerdictNowMillis) - std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

// A heartbeat of a phone that is up and recording, microphone on, not paused, no queue counts.
MeetingAudioHeartbeat verdictCapturingHeartbeat(double ageSeconds) {
    // The baseline the table's changes start from. The fields not set here, such as the phase, the
    // queue counts and the pause reason, stay at their defaults, so a case that needs one must set
    // it itself.
    MeetingAudioHeartbeat heartbeat;
    heartbeat.receivedAt = verdictSecondsBeforeNow(ageSeconds);
    heartbeat.audioState = "recording_continuous";
    heartbeat.micEnabled = true;
    heartbeat.capturePaused = false;
    return heartbeat;
}

// One row of the table: the two ages, both counted back from the fixed present, a change to the
// baseline heartbeat, and the state expected. The lead of the heartbeat over the last chunk is
// silenceSeconds minus heartbeatAgeSeconds, so 90 and 60 mean it arrived 30 s after the chunk.
struct VerdictCase {
    const char* what;
    double silenceSeconds;
    // Nothing: the capture has no heartbeat.
    std::optional<double> heartbeatAgeSeconds;
    // Called only when the row has a heartbeat, and then without a check, so it must hold a
    // function even when nothing changes.
    std::function<void(MeetingAudioHeartbeat&)> change;
    // Nothing: the capture is not listed.
    std::optional<std::string> state;
};

// A named no-op for rows that keep the baseline. An empty std::function in its place would throw
// std::bad_function_call when the loop calls it.
void verdictUnchanged(MeetingAudioHeartbeat&) {}

// The rows sit on both sides of each limit: silence of 59 s still counts as reaching, a lead of 30
// s proves the phone is up but 29 s does not, and a heartbeat is fresh at 180 s but not at 181 s.
// The 1800 s forget window drops a capture only when no fresh heartbeat speaks for it, which is
// why 2000 s of silence can still be "stopped". When several facts hold, the rows also fix which
// wins: paused beats microphone off, and recent audio beats an ended meeting.
const VerdictCase kVerdictCases[] = {
    {"a chunk 59 s ago", 59, 5, verdictUnchanged, "reaching"},
    {"silent, phone up and capturing", 90, 10, verdictUnchanged, "stopped"},
    {"heartbeat exactly 30 s after the chunk", 90, 60, verdictUnchanged, "stopped"},
    {"heartbeat 29 s after the chunk", 90, 61, verdictUnchanged, "phone_quiet"},
    {"heartbeat before the chunk", 90, 100, verdictUnchanged, "phone_quiet"},
    {"heartbeat exactly 180 s old", 300, 180, verdictUnchanged, "stopped"},
    {"heartbeat 181 s old", 300, 181, verdictUnchanged, "phone_quiet"},
    {"a locked phone's long heartbeat pause", 420, 161, verdictUnchanged, "stopped"},
    {"no heartbeat inside the forget window", 1799, std::nullopt, verdictUnchanged, "phone_quiet"},
    {"no heartbeat at the forget window", 1800, std::nullopt, verdictUnchanged, std::nullopt},
    {"silent on both channels for the forget window", 1800, 1800, verdictUnchanged, std::nullopt},
    {"long silence, fresh leading heartbeat", 2000, 60, verdictUnchanged, "stopped"},
    {"paused on the phone", 90, 10, [](auto& h) { h.capturePaused = true; }, "paused"},
    {"phone ended the meeting, silent", 60, 10, [](auto& h) { h.phase = "stop"; }, std::nullopt},
    {"phone ended the meeting, last audio fresh", 59, 10, [](auto& h) { h.phase = "stop"; }, "reaching"},
    {"phone idle", 90, 10, [](auto& h) { h.audioState = "idle"; }, "ending"},
    {"no audio state", 90, 10, [](auto& h) { h.audioState.reset(); }, "ending"},
    {"\"recording\" captures too", 90, 10, [](auto& h) { h.audioState = "recording"; }, "stopped"},
    {"microphone off", 90, 10, [](auto& h) { h.micEnabled = false; }, "ending"},
    {"microphone off and paused", 90, 10, [](auto& h) { h.micEnabled = false; h.capturePaused = true; }, "paused"},
    {"microphone unknown", 90, 10, [](auto& h) { h.micEnabled.reset(); }, "stopped"},
    {"queue grew by 2", 90, 10, [](auto& h) { h.pendingCount = 5; h.pendingAtLastChunk = 3; }, "delayed"},
    {"queue grew by 1", 90, 10, [](auto& h) { h.pendingCount = 4; h.pendingAtLastChunk = 3; }, "stopped"},
    {"queue without a baseline", 90, 10, [](auto& h) { h.pendingCount = 9; }, "stopped"},
    {"queue counts at the ends of the 64-bit range", 90, 10,
     [](auto& h) { h.pendingCount = INT64_MAX; h.pendingAtLastChunk = INT64_MIN; }, "delayed"},
};

TEST(MeetingAudioVerdict, StatesFollowTheChunkAndHeartbeatChannels) {
    for (const VerdictCase& item : kVerdictCases) {
        // Three chunks and no start time. Neither varies between rows, since only the ages and the
        // heartbeat fields are under test here.
        const MeetingAudioLiveSession session{"a", verdictSecondsBeforeNow(item.silenceSeconds), 3, std::nullopt};
        std::optional<MeetingAudioHeartbeat> heartbeat;
        // Without an age the optional stays empty, which stands for a capture that never sent a
        // heartbeat, not for one with an old heartbeat.
        if (item.heartbeatAgeSeconds) {
            heartbeat = verdictCapturingHeartbeat(*item.heartbeatAgeSeconds);
            item.change(*heartbeat);
        }
        const auto row = meetingAudioVerdict(session, heartbeat, meetingAudioTime(kVerdictNowMillis));
        // An empty expected state means the verdict must give no row at all. The message
        // dereferences the row, which is fine because gtest evaluates it only when the expectation
        // fails, and then the row exists.
        if (!item.state) {
            EXPECT_FALSE(row) << item.what << ": " << row->dump();
            continue;
        }
        // Asserted, not expected, because the lines below dereference the row. A failure here ends
        // the whole test, so later table rows are not tried.
        ASSERT_TRUE(row) << item.what;
        EXPECT_EQ((*row)["state"], *item.state) << item.what;
        // Ties the alert flag to exactly two states, so "phone_quiet", "ending", "delayed" and
        // "reaching" must each carry false.
        EXPECT_EQ((*row)["alert"], *item.state == "stopped" || *item.state == "paused") << item.what;
        EXPECT_EQ((*row)["silenceSeconds"], static_cast<std::int64_t>(item.silenceSeconds)) << item.what;
        // The key must be absent, not null or zero, when there is no heartbeat, and present
        // otherwise, even when the heartbeat is too old to prove anything.
        EXPECT_EQ(row->contains("heartbeatAgeSeconds"), item.heartbeatAgeSeconds.has_value()) << item.what;
    }
}

TEST(MeetingAudioVerdict, RowCarriesThePhonesFieldsAndThePauseReasonOnlyWhenPaused) {
    // Both this silence and the heartbeat age below have a fraction, to show that ages are cut to
    // whole seconds and not rounded: 90.75 gives 90 and 12.5 gives 12.
    const MeetingAudioLiveSession session{"a", verdictSecondsBeforeNow(90.75), 7, verdictSecondsBeforeNow(600)};
    MeetingAudioHeartbeat heartbeat = verdictCapturingHeartbeat(12.5);
    // Set while the phone is not paused. The first comparison has no pauseReason, so the reason
    // must not leak into a "stopped" row.
    heartbeat.capturePauseReason = "budget";
    heartbeat.visibilityState = "hidden";
    // A negative frame age is reported, not dropped, and -1.5 s becomes -2 where plain truncation
    // would give -1.
    heartbeat.frameAgeMs = -1500;

    const auto stopped = meetingAudioVerdict(session, heartbeat, meetingAudioTime(kVerdictNowMillis));
    ASSERT_TRUE(stopped);
    // Comparing the whole object also proves which keys are left out, such as the unset queue
    // count. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(*stopped, (json{{"sessionId", "a"},
                              {"state", "stopped"},
                              {"alert", true},
                              {"silenceSeconds", 90},
                              {"lastChunkAt", "2026-09-14T15:31:49Z"},
                              {"chunks", 7},
                              {"startedAt", "2026-09-14T15:23:20Z"},
                              {"heartbeatAgeSeconds", 12},
                              {"visibilityState", "hidden"},
                              {"frameAgeSeconds", -2}}));

    // The same heartbeat, now paused, so the reason set earlier becomes visible and the state
    // change is the only cause.
    heartbeat.capturePaused = true;
    heartbeat.frameAgeMs = 1e300;  // no 64-bit count of seconds: left out, never a failure
    const auto paused = meetingAudioVerdict(session, heartbeat, meetingAudioTime(kVerdictNowMillis));
    ASSERT_TRUE(paused);
    EXPECT_EQ((*paused)["pauseReason"], "budget");
    EXPECT_FALSE(paused->contains("frameAgeSeconds"));
}

// The worked folder: a live capture "a" whose newest heartbeat (by receive time, not line order)
// says paused for budget, a stranded capture, and lines the watch must pass over.
TEST(MeetingAudioWatch, WorkedFolderGivesExactlyThePausedRow) {
    const TempHome home;
    const std::filesystem::path data = home.path() / "data";
    // The last chunk is 70 s before the present passed below. Chunk indexes start at zero, so a
    // highest index of 515 is reported as 516 chunks.
    writeMeetingCapture(data, "a",
                        {{"sessionId", "a"}, {"lastActivityAt", 1789399930000}, {"maxChunkIndex", 515},
                         {"startTime", 1789396384730}});
    // Its last activity lies about 3627 s back, beyond the 1800 s forget window, and no heartbeat
    // names it, so it must give no row.
    writeMeetingCapture(data, "stranded",
                        {{"sessionId", "stranded"}, {"lastActivityAt", 1789396373388}, {"maxChunkIndex", 0}});
    // The lines for "a" were received 30, 5, 20 and 10 s before the present, so the second one is
    // the newest though two more follow it. Taking the last line instead would give a queue of 5
    // and no pause. The "other" heartbeat belongs to no capture, and the last two lines contain
    // the word heartbeat without being heartbeats: one is an upload event, the other is not JSON.
    writeFile(data / "client-diagnostics.jsonl",
              meetingHeartbeatLine("a", 1789399970000,
                                   {{"audioState", "recording_continuous"}, {"micEnabled", true},
                                    {"capturePaused", false}, {"pendingCount", 1}}) +
                  meetingHeartbeatLine("a", 1789399995000,
                                       {{"audioState", "recording_continuous"}, {"micEnabled", false},
                                        {"capturePaused", true}, {"capturePauseReason", "budget"},
                                        {"pendingCount", 3}, {"audioBridgeProbe", "alive"},
                                        {"audioFrameAgeMs", 15000}, {"audioGlassesConnected", false}}) +
                  meetingHeartbeatLine("a", 1789399980000, {{"audioState", "idle"}, {"pendingCount", 2}}) +
                  meetingHeartbeatLine("a", 1789399990000, {{"audioState", "recording_continuous"}, {"pendingCount", 5}}) +
                  meetingHeartbeatLine("other", 1789399999000, {{"audioState", "idle"}}) +
                  R"({"event":"upload","sessionId":"a","server_received":1789399999000,"data":{"heartbeat":1}})" "\n"
                  "not json \"heartbeat\"\n");

    const json rows = meetingAudioWatch(data, meetingAudioTime(1789400000000));
    // The values come from the capture and the newest heartbeat only: 70 s of silence, a heartbeat
    // 5 s old, and a frame age of 15000 ms given as 15 s. The pause decides the state although the
    // same heartbeat has the microphone off.
    EXPECT_EQ(rows, json::array({{{"sessionId", "a"},
                                  {"state", "paused"},
                                  {"alert", true},
                                  {"silenceSeconds", 70},
                                  {"lastChunkAt", "2026-09-14T15:32:10Z"},
                                  {"chunks", 516},
                                  {"startedAt", "2026-09-14T14:33:04Z"},
                                  {"heartbeatAgeSeconds", 5},
                                  {"pauseReason", "budget"},
                                  {"pendingCount", 3},
                                  {"bridgeProbe", "alive"},
                                  {"frameAgeSeconds", 15},
                                  {"glassesConnected", false}}}));
}

// Both chunks are under 60 s old and no diagnostics are written, so the captures are listed on
// their chunk times alone, and those times must decide the order.
TEST(MeetingAudioWatch, ListsTheLatestChunkFirst) {
    const TempHome home;
    const std::filesystem::path data = home.path() / "data";
    writeMeetingCapture(data, "older", {{"sessionId", "older"}, {"lastActivityAt", kVerdictNowMillis - 20000}});
    writeMeetingCapture(data, "newer", {{"sessionId", "newer"}, {"lastActivityAt", kVerdictNowMillis - 10000}});

    const json rows = meetingAudioWatch(data, meetingAudioTime(kVerdictNowMillis));
    // Asserted because the next lines index into the array.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["sessionId"], "newer");
    EXPECT_EQ(rows[1]["sessionId"], "older");
}

// The command over the test home's data folder (no server service is loaded there), at the real
// time of the run.
class MeetingAudioWatchCommand : public ::testing::Test {
protected:
    TempHome home;
    // Initialised from home, so home must stay declared above it: members are constructed in
    // declaration order.
    const std::filesystem::path data = home.path() / ".kiv-glasses" / "data";

    // The command reads the real clock, so these tests state times as distances from now. The
    // distances stay well clear of the limits, because some time passes between writing a file and
    // the helper reading it.
    static std::int64_t millisAgo(std::int64_t milliseconds) {
        return meetingAudioMillis(std::chrono::system_clock::now()) - milliseconds;
    }

    // Runs the real helper and parses its standard output. The exit status is only expected, since
    // gtest's ASSERT macros cannot be used in a function that returns a value; a failed run
    // therefore still goes on to the parse, which throws if the output is not JSON.
    json run() const {
        const ProgramRun program = runHelper({"meeting-audio-watch"}, home.environment());
        EXPECT_EQ(program.exitStatus, 0) << program.standardError;
        return json::parse(program.standardOutput);
    }
};

// The fixture only computes the data path and creates nothing there, so this run meets a missing
// folder. That must be an ordinary successful reply, not an error.
TEST_F(MeetingAudioWatchCommand, NoDataFolderMeansNoLiveMeeting) {
    EXPECT_EQ(run(), (json{{"ok", true}, {"message", "No live meeting"},
                           {"details", {{"sessions", json::array()}, {"alerts", 0}}}}));
}

// The paused capture has been silent for 120 s and its heartbeat came 110 s after its last chunk,
// well over the 30 s lead needed. One alerting row is enough to change the message for the whole
// reply.
TEST_F(MeetingAudioWatchCommand, OnePausedCaptureAlertsBesideAReachingOne) {
    writeMeetingCapture(data, "paused", {{"sessionId", "paused"}, {"lastActivityAt", millisAgo(120'000)}});
    writeMeetingCapture(data, "live", {{"sessionId", "live"}, {"lastActivityAt", millisAgo(5'000)}});
    writeFile(data / "client-diagnostics.jsonl",
              meetingHeartbeatLine("paused", millisAgo(10'000),
                                   {{"audioState", "recording"}, {"capturePaused", true}}));

    const json reply = run();
    EXPECT_EQ(reply["message"], "Meeting audio stopped reaching this Mac");
    EXPECT_EQ(reply["details"]["alerts"], 1);
    ASSERT_EQ(reply["details"]["sessions"].size(), 2u);
    // The live capture comes first although it was written second, because its chunk is the more
    // recent.
    EXPECT_EQ(reply["details"]["sessions"][0]["state"], "reaching");
    EXPECT_EQ(reply["details"]["sessions"][1]["state"], "paused");
}

// Both captures have been silent for 90 s, past the reaching limit. One has no heartbeat and the
// other says the phone is idle, so neither proves that a capturing phone lost its audio.
TEST_F(MeetingAudioWatchCommand, QuietAndEndingCapturesDoNotAlert) {
    writeMeetingCapture(data, "quiet", {{"sessionId", "quiet"}, {"lastActivityAt", millisAgo(90'000)}});
    writeMeetingCapture(data, "ending", {{"sessionId", "ending"}, {"lastActivityAt", millisAgo(90'000)}});
    writeFile(data / "client-diagnostics.jsonl",
              meetingHeartbeatLine("ending", millisAgo(10'000), {{"audioState", "idle"}}));

    const json reply = run();
    // The message follows the alert count and not the states: with sessions listed and no alert,
    // it is the reaching one.
    EXPECT_EQ(reply["message"], "Meeting audio reaching this Mac");
    EXPECT_EQ(reply["details"]["alerts"], 0);
    EXPECT_EQ(reply["details"]["sessions"].size(), 2u);
}

}  // namespace
