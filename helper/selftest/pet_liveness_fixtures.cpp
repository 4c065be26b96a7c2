#include "selftest/pet_liveness_fixtures.h"

std::map<std::string, ClaudeSessionActivity> selfTestLivenessTranscripts() {
    const SelfTestPetTimeBase time = selfTestPetTimeBase();
    const auto activity = [](const std::string& sessionId, SessionTime at, bool inFlight) {
        return ClaudeSessionActivity{sessionId, at, inFlight, false, std::nullopt, std::nullopt};
    };
    const SessionTime finishedAt = parseISODate("2026-09-10T14:30:06.048Z").value_or(distantPast());
    const std::string blocked = "c0c0c0c0-1111-4222-8333-444444444444";
    const std::string codexThread = "01a0451c-a914-7853-8732-14ed944a2d56";
    return {
        {kSelfTestWorkingSession, activity(kSelfTestWorkingSession, time.oneSecondAgo, true)},
        {kSelfTestIdleSession, activity(kSelfTestIdleSession, finishedAt, false)},
        {kSelfTestKilledSession, activity(kSelfTestKilledSession, time.oneSecondAgo, true)},
        {blocked, activity(blocked, time.oneSecondAgo, true)},
        {"5b5b5b5b", activity("5b5b5b5b-0000-4000-8000-000000000005", time.oneSecondAgo, true)},
        {codexThread, activity(codexThread, time.oneSecondAgo, true)},
    };
}
