/*
 * Builds the inputs of the meeting audio checks around one fixed moment, so ages come out the same
 * on every run. Sessions and heartbeats are given as ages in seconds and turned into times before
 * that moment. The verdict helper passes the same moment as "now", and the line helper runs raw
 * diagnostics text through the heartbeat reduction.
 */
#include "selftest/meeting_audio_fixtures.h"

#include <chrono>

#include "json/reply_members.h"
#include "meetings/meeting_audio_watch.h"

SessionTime meetingAudioFixedNow() { return timestamps::timePointFromUnixSeconds(1789400000); }

namespace {

SessionTime meetingAudioAgo(double age) {
    // Fractions of a second survive as far as the clock's own tick allows. A negative age gives a
    // time after the fixed now.
    return meetingAudioFixedNow() -
           std::chrono::duration_cast<SessionTime::duration>(std::chrono::duration<double>(age));
}

}  // namespace

MeetingAudioLiveSession audioSession(double age) { return {"a", meetingAudioAgo(age), 516, std::nullopt}; }

MeetingAudioHeartbeat audioBeat(double age, const AudioBeatInputs& inputs) {
    MeetingAudioHeartbeat beat;
    beat.receivedAt = meetingAudioAgo(age);
    beat.audioState = inputs.state;
    beat.micEnabled = inputs.mic;
    beat.capturePaused = inputs.paused;
    beat.capturePauseReason = inputs.reason;
    beat.phase = inputs.phase;
    beat.pendingCount = inputs.pending;
    beat.pendingAtLastChunk = inputs.pendingAtLastChunk;
    beat.visibilityState = "hidden";
    return beat;
}

std::optional<std::string> audioVerdictState(double sessionAge, const std::optional<MeetingAudioHeartbeat>& heartbeat) {
    // Session and verdict must share the same now; with the real clock here, an age of 30 would no
    // longer mean 30 seconds.
    const std::optional<nlohmann::json> verdict = meetingAudioVerdict(audioSession(sessionAge), heartbeat,
                                                                      meetingAudioFixedNow());
    if (!verdict) return std::nullopt;
    return stringMember(&*verdict, "state");
}

// Measured from the fixed now, the heartbeats of "a" were received 30, 5, 20 and 10 seconds
// earlier, so the newest is the second line, not the last. The list is built once and the
// reference stays valid.
const std::vector<std::string>& meetingAudioDiagnosticsLines() {
    static const std::vector<std::string> lines{
        R"({"ts":1,"event":"heartbeat","sessionId":"a","server_received":1789399970000,"data":{"audioState":"recording_continuous","micEnabled":true,"capturePaused":false,"phase":"tick","visibilityState":"hidden","pendingCount":1}})",
        R"({"ts":2,"event":"heartbeat","sessionId":"a","server_received":1789399995000,"data":{"audioState":"recording_continuous","micEnabled":false,"capturePaused":true,"capturePauseReason":"budget","phase":"tick","pendingCount":3,"audioBridgeProbe":"alive","audioFrameAgeMs":15000,"audioGlassesConnected":false}})",
        R"({"ts":3,"event":"heartbeat","sessionId":"a","server_received":1789399980000,"data":{"audioState":"idle","pendingCount":2}})",
        R"({"ts":4,"event":"heartbeat","sessionId":"other","server_received":1789399999000,"data":{"audioState":"recording_continuous"}})",
        R"({"ts":5,"event":"heartbeat","sessionId":"a","server_received":1789399990000,"data":{"audioState":"recording_continuous","pendingCount":5}})",
        R"({"ts":6,"event":"meeting.even_role","sessionId":"a","server_received":1789399999500,"data":{"heartbeat":true}})",
        "not json",
    };
    return lines;
}

std::map<std::string, MeetingAudioHeartbeat> meetingAudioHeartbeatsFromLines(
    const std::vector<std::string>& lines, const std::map<std::string, SessionTime>& lastChunkAt) {
    // The last chunk times go in before the first line, and every line is added before the result
    // is read.
    MeetingAudioHeartbeatReduction reduction(lastChunkAt);
    for (const std::string& line : lines) reduction.addLine(line);
    return reduction.heartbeats();
}
