#pragma once
// Fixture values the pet's liveness checks share: the fixed instant they measure ages from (and
// one second, 840 seconds and 960 seconds before it), the Claude session ids of the cached-row
// fixture, and the transcript activity read for those sessions.

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "sessions/commands/claude_tail_activity.h"
#include "sessions/rows/session_time_texts.h"

struct SelfTestPetTimeBase {
    SessionTime now;
    SessionTime oneSecondAgo;
    SessionTime fourteenMinutesAgo;
    SessionTime sixteenMinutesAgo;
};

inline SelfTestPetTimeBase selfTestPetTimeBase() {
    const SessionTime now = parseISODate("2026-09-14T03:25:00Z").value_or(std::chrono::system_clock::now());
    return {now, now - std::chrono::seconds(1), now - std::chrono::seconds(840), now - std::chrono::seconds(960)};
}

// A live session with a turn in flight, and an idle one whose last turn finished days ago.
inline constexpr const char* kSelfTestWorkingSession = "3ae96fe1-11f9-444a-8a7e-d23f6d4baabf";
inline constexpr const char* kSelfTestIdleSession = "28601e3f-d98e-49e8-a772-41f1664ee0ce";
// A session whose process is gone while its transcript still shows a turn in flight.
inline constexpr const char* kSelfTestKilledSession = "dead0000-1111-2222-3333-444444444444";

// The transcript activity of the cached-row fixture by the exact text it is looked up under;
// one new session is filed under its short id only.
std::map<std::string, ClaudeSessionActivity> selfTestLivenessTranscripts();
