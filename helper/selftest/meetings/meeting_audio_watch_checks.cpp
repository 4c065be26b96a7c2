// The meeting audio watch on a data folder laid out as the glasses server lays out its own: live
// captures and heartbeats are read, a stranded capture is dropped, the start time tells meetings
// apart, a freshly rotated diagnostics log is still read, and a missing folder is no meeting; and
// millisecond times as sqlite's JSON gives them are dates while a null is none.

#include <nlohmann/json.hpp>
#include <string>

#include "meetings/audio/meeting_audio_watch.h"
#include "selftest/fixtures/meeting_audio_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/session_time_texts.h"

using nlohmann::json;

// Writes two session files and a diagnostics log into a temporary folder, then reads the folder
// through the watch as a whole. The order matters: the first rows are taken before the log is
// emptied for the rotation case.
void meetingAudioWatchFolderChecks(SelfTestRun& run) {
    const std::filesystem::path watchFolder = run.makeTemporaryFolder("kiv-audio-watch-");
    SelfTestRun::makeDir(watchFolder / "active-sessions");
    std::string diagnostics;
    // The log holds one record per line, so each fixture line gets its own line break.
    for (const std::string& line : meetingAudioDiagnosticsLines()) diagnostics += line + "\n";
    // Times in the session files are milliseconds. With now at 1789400000 seconds, as the expected
    // heartbeat age implies, this session's last activity is 70 seconds old.
    selfTestWriteFile(watchFolder / "active-sessions" / "a.json",
                      R"({"sessionId":"a","startTime":1789396384730,"lastActivityAt":1789399930000,"maxChunkIndex":515})");
    // Last active about 3627 seconds before that same now, with a single chunk, so this capture
    // has to be left out of the rows.
    selfTestWriteFile(watchFolder / "active-sessions" / "stranded.json",
                      R"({"sessionId":"stranded","startTime":1789396369170,"lastActivityAt":1789396373388,"maxChunkIndex":0})");
    selfTestWriteFile(watchFolder / "client-diagnostics.jsonl", diagnostics);
    const json rows = meetingAudioWatch(watchFolder, meetingAudioFixedNow());
    {
        const std::string message =
            "the watch reads live sessions and heartbeats from the data directory and drops a stranded session";
        run.expect(
            [&] {
                // Chunk indexes start at zero, so a highest index of 515 means 516 chunks. The
                // heartbeat received at 1789399995 gives the age of 5 seconds, and the pause comes
                // from the log, since the session file holds none.
                return rows.is_array() && rows.size() == 1 && textEntryIs(rows[0], "sessionId", "a") &&
                       textEntryIs(rows[0], "state", "paused") && integerEntryIs(rows[0], "chunks", 516) &&
                       integerEntryIs(rows[0], "heartbeatAgeSeconds", 5) &&
                       textEntryIs(rows[0], "pauseReason", "budget");
            },
            message);
    }
    {
        const std::string message = "the session's start time reaches the row, to tell two live meetings apart";
        run.expect(
            [&] {
                // The start time 1789396384730 in milliseconds is 1789396384.73 in seconds; a
                // watch that skipped the division by 1000 would give another date.
                return rows.is_array() && !rows.empty() &&
                       textEntryIs(rows[0], "startedAt",
                                   timestamps::iso8601UTC(timestamps::timePointFromUnixSeconds(1789396384.73)));
            },
            message);
    }
    {
        const std::string message = "right after the diagnostics file rotates, heartbeats are read from the rotated file";
        // The current log is left empty and the records are put in the rotated file alone, so a
        // paused state can only have been read from there.
        selfTestWriteFile(watchFolder / "client-diagnostics.jsonl", "");
        selfTestWriteFile(watchFolder / "client-diagnostics.jsonl.1", diagnostics);
        run.expect(
            [&] {
                const json rotated = meetingAudioWatch(watchFolder, meetingAudioFixedNow());
                return rotated.is_array() && !rotated.empty() && textEntryIs(rotated[0], "state", "paused");
            },
            message);
    }
    {
        const std::string message = "no data directory reads as no live meeting";
        run.expect(
            [&] {
                // This subfolder is not created. The answer must be an empty array rather than a
                // null or an error, so a caller can loop over it either way.
                const json missing = meetingAudioWatch(watchFolder / "missing", meetingAudioFixedNow());
                return missing.is_array() && missing.empty();
            },
            message);
    }
    {
        const std::string message = "sqlite JSON numbers arrive as NSNumber, not Int";
        // The value does not fit in 32 bits, so it has to be read as a wide integer or a floating
        // number.
        const json number = json::parse("1787857717954");
        run.expect([&] { return dateFromEpochMillis(&number).has_value(); }, message);
    }
    {
        const std::string message = "a JSON null unfinishedRunAt is not a date";
        // The pointer passed is valid and leads to a JSON null, which is a different case from a
        // member that is absent.
        const json null = nullptr;
        run.expect([&] { return !dateFromEpochMillis(&null).has_value(); }, message);
    }
}
