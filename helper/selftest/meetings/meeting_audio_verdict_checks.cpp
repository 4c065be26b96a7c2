// Whether a phone's meeting audio still reaches this machine: the silence window, the lead a
// heartbeat needs over the last chunk, the heartbeat freshness limit, a phone quiet on both
// channels, a missing heartbeat, and a capture pause with its reason.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "meetings/audio/meeting_audio_watch.h"
#include "selftest/fixtures/meeting_audio_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

namespace {

// Builds a session whose last chunk is the given number of seconds old and judges it at the fixed
// now. An empty heartbeat stands for a phone that sent none.
std::optional<json> meetingAudioVerdictFor(double sessionAge, const std::optional<MeetingAudioHeartbeat>& heartbeat) {
    return meetingAudioVerdict(audioSession(sessionAge), heartbeat, meetingAudioFixedNow());
}

// An empty state equals no expected text, so a case without a verdict fails rather than passes.
bool meetingAudioStateIs(const std::optional<std::string>& state, const std::string& expected) {
    return state == std::optional<std::string>(expected);
}

}  // namespace

// Walks the silence, lead and freshness limits one at a time, mostly with a pair of cases on
// either side of the edge, and ends with the pause cases. Both ages count back from now, so the
// heartbeat's lead over the last chunk is the chunk age minus the heartbeat age.
void meetingAudioSilenceAndHeartbeatChecks(SelfTestRun& run) {
    // The expected 60 further down is a literal, so changing the silence constant also means
    // changing that number.
    const double silence = meetingAudioSilenceAlertSeconds;
    const double lead = meetingAudioHeartbeatLeadSeconds;
    const double fresh = meetingAudioHeartbeatFreshSeconds;
    {
        const std::string message = "a chunk inside the silence window reads reaching";
        run.expect([&] { return meetingAudioStateIs(audioVerdictState(silence - 1, audioBeat(5)), "reaching"); },
                   message);
    }
    {
        const std::string message =
            "no chunk for the silence window, with a recording heartbeat that arrived the lead time after the last chunk, alerts as stopped";
        // The chunk is silence seconds old and the heartbeat lead seconds old, so the heartbeat
        // came silence - lead seconds after the chunk. That gap must still be enough to alert.
        const std::optional<json> verdict = meetingAudioVerdictFor(silence, audioBeat(lead));
        run.expect(
            [&] {
                return verdict && textEntryIs(*verdict, "state", "stopped") && booleanEntryIs(*verdict, "alert", true) &&
                       integerEntryIs(*verdict, "silenceSeconds", 60);
            },
            message);
    }
    {
        const std::string message =
            "a heartbeat from around the time the audio stopped proves nothing: a phone quiet on both channels at once never alerts";
        // A heartbeat one second older shortens the gap by one second, and that alone turns
        // stopped into phone_quiet and clears the alert.
        const std::optional<json> verdict = meetingAudioVerdictFor(silence, audioBeat(lead + 1));
        run.expect(
            [&] {
                return verdict && textEntryIs(*verdict, "state", "phone_quiet") &&
                       booleanEntryIs(*verdict, "alert", false);
            },
            message);
    }
    {
        const std::string message = "a newest heartbeat older than the last chunk never alerts";
        // With a 60 second window the chunk is 120 seconds old and the heartbeat 125, so it came 5
        // seconds before the chunk and says nothing about the time since.
        run.expect(
            [&] { return meetingAudioStateIs(audioVerdictState(2 * silence, audioBeat(2 * silence + 5)), "phone_quiet"); },
            message);
    }
    {
        const std::string message = "a heartbeat exactly at the freshness limit still proves the phone is up";
        // The chunk age is stretched so that the heartbeat leads it by lead + silence seconds; the
        // lead is then amply met and only freshness decides.
        run.expect(
            [&] { return meetingAudioStateIs(audioVerdictState(fresh + lead + silence, audioBeat(fresh)), "stopped"); },
            message);
    }
    {
        const std::string message = "a heartbeat past the freshness limit never alerts";
        run.expect(
            [&] {
                // One second past the limit the lead is still lead + silence - 1, so the changed
                // state can only come from freshness.
                return meetingAudioStateIs(audioVerdictState(fresh + lead + silence, audioBeat(fresh + 1)),
                                           "phone_quiet");
            },
            message);
    }
    {
        const std::string message =
            "the locked phone's 161 s heartbeat pause on 2026-09-14 keeps a drop stopped instead of turning it into no word from the phone";
        // The heartbeat came 420 - 161 = 259 seconds after the last chunk. The freshness limit has
        // to stay at 161 seconds or more for this to hold.
        run.expect([&] { return meetingAudioStateIs(audioVerdictState(420, audioBeat(161)), "stopped"); }, message);
    }
    {
        const std::string message = "no heartbeat at all never alerts";
        run.expect(
            [&] {
                // A verdict must still exist, so the session stays listed; its state is left open
                // here.
                const std::optional<json> verdict = meetingAudioVerdictFor(3 * silence, std::nullopt);
                return verdict && booleanEntryIs(*verdict, "alert", false);
            },
            message);
    }
    {
        const std::string message = "a capture pause on the phone alerts as paused and names its reason";
        // The microphone is off here too, so the pause has to be judged before an inactive
        // microphone is read as ending.
        const std::optional<json> verdict =
            meetingAudioVerdictFor(3 * silence, audioBeat(5, {.mic = false, .paused = true, .reason = "failed"}));
        run.expect(
            [&] {
                return verdict && textEntryIs(*verdict, "state", "paused") && booleanEntryIs(*verdict, "alert", true) &&
                       textEntryIs(*verdict, "pauseReason", "failed");
            },
            message);
    }
    {
        const std::string message = "a pause reason is reported only while the capture is paused";
        run.expect(
            [&] {
                // The heartbeat names a reason but sets no pause, so the reason must not reach the
                // verdict.
                const std::optional<json> verdict = meetingAudioVerdictFor(3 * silence, audioBeat(5, {.reason = "budget"}));
                return !verdict || entryIsAbsent(*verdict, "pauseReason");
            },
            message);
    }
}
