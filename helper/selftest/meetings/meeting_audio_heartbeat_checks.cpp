// One heartbeat per live capture from the client diagnostics lines: the one this machine received
// last wins, the queue baseline comes from the heartbeat around the last chunk, and the phone's
// newer liveness fields pass through.

#include <map>
#include <optional>
#include <string>

#include "selftest/fixtures/meeting_audio_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

// Parses the fixture lines once with a last chunk time for session a and tests several fields of
// the one heartbeat kept. Only the early-chunk case parses them again, because the queue baseline
// depends on that time.
void meetingAudioHeartbeatSelectionChecks(SelfTestRun& run) {
    const auto at = [](double seconds) { return timestamps::timePointFromUnixSeconds(seconds); };
    // The second argument maps a session id to the time of its last chunk. Here that is 10 seconds
    // before the receive time 1789399995 expected of the winning heartbeat.
    const std::map<std::string, MeetingAudioHeartbeat> heartbeats =
        meetingAudioHeartbeatsFromLines(meetingAudioDiagnosticsLines(), {{"a", at(1789399985)}});
    // Returns a pointer into the map above, or null when the session has no entry, so a check
    // fails on a missing heartbeat instead of reading past the end.
    const auto captureA = [&]() -> const MeetingAudioHeartbeat* {
        const auto found = heartbeats.find("a");
        return found == heartbeats.end() ? nullptr : &found->second;
    };
    {
        const std::string message =
            "the newest heartbeat by this Mac's receive time wins; other sessions and other events are ignored";
        run.expect(
            [&] {
                // The size of one shows that lines from other sessions made no entries of their
                // own.
                const MeetingAudioHeartbeat* beat = captureA();
                return heartbeats.size() == 1 && beat && beat->capturePaused == std::optional<bool>(true) &&
                       beat->receivedAt == at(1789399995) &&
                       beat->capturePauseReason == std::optional<std::string>("budget");
            },
            message);
    }
    {
        const std::string message = "the queue baseline is the newest heartbeat at or before the last chunk";
        run.expect(
            [&] {
                // The newest count is 3 and the baseline 2, so a baseline copied from the newest
                // heartbeat would fail here.
                const MeetingAudioHeartbeat* beat = captureA();
                return beat && beat->pendingCount == std::optional<std::int64_t>(3) &&
                       beat->pendingAtLastChunk == std::optional<std::int64_t>(2);
            },
            message);
    }
    {
        const std::string message = "with no heartbeat before the last chunk, the queue baseline is the first one after it";
        run.expect(
            [&] {
                // Moving the last chunk 25 seconds earlier, to 1789399960, changes the baseline
                // from 2 to 1 on the same lines.
                const auto early = meetingAudioHeartbeatsFromLines(meetingAudioDiagnosticsLines(), {{"a", at(1789399960)}});
                const auto found = early.find("a");
                return found != early.end() && found->second.pendingAtLastChunk == std::optional<std::int64_t>(1);
            },
            message);
    }
    {
        const std::string message = "the phone's 6.9.473 liveness fields pass through";
        run.expect(
            [&] {
                // Comparing with a filled optional tells a reported false from a field that was
                // not sent.
                const MeetingAudioHeartbeat* beat = captureA();
                return beat && beat->bridgeProbe == std::optional<std::string>("alive") &&
                       beat->frameAgeMs == std::optional<double>(15000.0) &&
                       beat->glassesConnected == std::optional<bool>(false);
            },
            message);
    }
}
