#pragma once
// The one temporary folder ("kiv-claude-title-<UUID>") into which the session listing checks keep
// writing their agents' files, group after group, so each group sees the files of those before
// it. Removed when the run is left.

#include <chrono>
#include <filesystem>
#include <string>

#include "selftest/self_test_run.h"
#include "text/zoned_dates.h"

inline std::filesystem::path selfTestTitleFolder(SelfTestRun& run) {
    constexpr const char* prefix = "kiv-claude-title-";
    if (const auto made = run.temporaryFolder(prefix)) return *made;
    return run.makeTemporaryFolder(prefix);
}

// The Cursor chat the listing checks write, name and pin.
inline constexpr const char* kSelfTestCursorComposer = "bbbbbbbb-1111-2222-3333-cccccccccccc";

// That chat's agent transcript in the title folder (a user query and an assistant reply with one
// tool call), written by the Cursor title checks and parsed again by later ones.
inline std::filesystem::path selfTestCursorTranscript(SelfTestRun& run) {
    const std::string composer = kSelfTestCursorComposer;
    return selfTestTitleFolder(run) / "cursor-proj" / "agent-transcripts" / composer / (composer + ".jsonl");
}

// The Claude session whose transcript the title folder's "proj" holds from the first group on.
inline constexpr const char* kSelfTestTitledSession = "d3786335-cfb4-4556-9a4a-7308ce66eab1";

// The Codex sessions root inside the title folder, and the one rollout written there, dated when
// it was written; later groups read that date back as their fixture time.
inline std::filesystem::path selfTestCodexRoot(SelfTestRun& run) { return selfTestTitleFolder(run) / "codex"; }
inline std::filesystem::path selfTestCodexRollout(SelfTestRun& run) {
    return selfTestCodexRoot(run) / "2026" / "08" / "13" /
           "rollout-2026-08-13T12-00-00-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl";
}
// The rollout's modification date; throws the file system's error when it cannot be read.
inline std::chrono::system_clock::time_point selfTestCodexFixtureTime(SelfTestRun& run) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(std::filesystem::last_write_time(selfTestCodexRollout(run))));
}

// 2026-08-13 12:00 on this machine's clock, the day the Codex fixture threads are listed on.
inline std::chrono::system_clock::time_point selfTestListingDate() {
    using namespace std::chrono;
    return zoned_dates::localInstant(year_month_day{year{2026}, month{8}, day{13}}, 12, 0, 0, "");
}
// 2026-05-06 12:00 on this machine's clock: 99 days before the listing date.
inline std::chrono::system_clock::time_point selfTestMaySixthDate() {
    using namespace std::chrono;
    return zoned_dates::localInstant(year_month_day{year{2026}, month{5}, day{6}}, 12, 0, 0, "");
}
// 2026-07-09 20:00 on this machine's clock: more than a week before the listing date.
inline std::chrono::system_clock::time_point selfTestJulyNinthDate() {
    using namespace std::chrono;
    return zoned_dates::localInstant(year_month_day{year{2026}, month{7}, day{9}}, 20, 0, 0, "");
}
