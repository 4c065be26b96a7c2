// Further meeting audio verdicts: a Stop from the phone ends the listing only past the silence
// window, which phone states count as capturing, the upload queue telling a delay from a drop,
// and the forget window after which a capture silent on both channels is no longer live.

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

// Compares against a filled optional, so a session that gets no verdict matches no expected state.
// Checks that expect the session to be dropped therefore test the verdict itself.
bool meetingAudioQueueStateIs(double sessionAge, const MeetingAudioHeartbeat& heartbeat, const std::string& expected) {
    return audioVerdictState(sessionAge, heartbeat) == std::optional<std::string>(expected);
}

}  // namespace

// Each case sets the age of the last chunk and the age of the heartbeat in seconds before one
// fixed now, then changes a single phone field or moves one age across a limit.
void meetingAudioStopQueueAndForgetChecks(SelfTestRun& run) {
    // The limits come from the watch's own constants, so the edge cases below move with them when
    // a limit is changed.
    const double silence = meetingAudioSilenceAlertSeconds;
    const std::int64_t rise = meetingAudioPendingRise;
    const double forget = meetingAudioForgetSeconds;
    // Gives the whole verdict rather than its state, for the cases that expect none or that read
    // further entries.
    const auto verdictFor = [](double sessionAge, const MeetingAudioHeartbeat& heartbeat) {
        return meetingAudioVerdict(audioSession(sessionAge), heartbeat, meetingAudioFixedNow());
    };
    {
        const std::string message =
            "a meeting the phone stopped leaves the rows once its audio has been quiet for the silence window";
        // The age equals the window exactly, so the limit itself already counts as quiet; the next
        // case is one second younger and is still listed.
        run.expect([&] { return !verdictFor(silence, audioBeat(5, {.phase = "stop"})).has_value(); }, message);
    }
    {
        const std::string message = "a Stop inside the silence window still reads reaching";
        run.expect([&] { return meetingAudioQueueStateIs(silence - 1, audioBeat(5, {.phase = "stop"}), "reaching"); },
                   message);
    }
    {
        const std::string message = "a phone that is not recording never alerts";
        // Three windows of silence would read as stopped for a capturing phone, so the idle state
        // alone makes the difference.
        run.expect([&] { return meetingAudioQueueStateIs(3 * silence, audioBeat(5, {.state = "idle"}), "ending"); },
                   message);
    }
    {
        const std::string message = "the dictation recording state counts as capturing, as it does on the server";
        run.expect(
            [&] { return meetingAudioQueueStateIs(3 * silence, audioBeat(5, {.state = "recording"}), "stopped"); },
            message);
    }
    {
        const std::string message = "a microphone that is off without a pause reads as ending, not an alert";
        run.expect(
            [&] {
                // The pause flag is set to false explicitly; a microphone that is off together
                // with a true flag is the paused case, which does alert.
                return meetingAudioQueueStateIs(3 * silence, audioBeat(5, {.mic = false, .paused = false}), "ending");
            },
            message);
    }
    {
        const std::string message =
            "an upload queue that grew since the last chunk means the phone is still recording: delayed, no alert";
        // The queue went from 4 to rise + 4, a growth of exactly the rise, which is enough to
        // count as delayed.
        const std::optional<json> verdict =
            verdictFor(3 * silence, audioBeat(5, {.pending = rise + 4, .pendingAtLastChunk = 4}));
        run.expect(
            [&] {
                return verdict && textEntryIs(*verdict, "state", "delayed") &&
                       booleanEntryIs(*verdict, "alert", false) && integerEntryIs(*verdict, "pendingCount", rise + 4);
            },
            message);
    }
    {
        const std::string message = "a queue that grew by less than the rise is a drop";
        run.expect(
            [&] {
                // One less than the case above: from 4 to rise + 3 is a growth of rise - 1, so the
                // silence counts as a drop.
                return meetingAudioQueueStateIs(3 * silence, audioBeat(5, {.pending = rise + 3, .pendingAtLastChunk = 4}),
                                                "stopped");
            },
            message);
    }
    {
        const std::string message =
            "with no queue count near the last chunk there is nothing to compare, and a drop still alerts";
        // A queue of 30 says nothing about growth without a baseline, so a missing baseline must
        // not be read as zero.
        run.expect([&] { return meetingAudioQueueStateIs(3 * silence, audioBeat(5, {.pending = 30}), "stopped"); },
                   message);
    }
    {
        const std::string message =
            "no audio and no heartbeat for the forget window is a stranded session, not a live one";
        // Both ages sit exactly on the limit, and the limit itself already drops the session.
        run.expect([&] { return !verdictFor(forget, audioBeat(forget)).has_value(); }, message);
    }
    {
        const std::string message = "a long silence with a fresh heartbeat is still live and still alerts";
        // The chunk age is the same as above; only the 5 second old heartbeat keeps the session
        // listed.
        run.expect([&] { return meetingAudioQueueStateIs(forget, audioBeat(5), "stopped"); }, message);
    }
    {
        const std::string message =
            "a quiet session stays listed until the forget window, when Retained captures lists it";
        // One second short of the limit on both channels, the session is still listed, but without
        // an alert state.
        run.expect([&] { return meetingAudioQueueStateIs(forget - 1, audioBeat(forget - 1), "phone_quiet"); }, message);
    }
}
