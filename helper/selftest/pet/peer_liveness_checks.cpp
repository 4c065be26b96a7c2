// A Claude session the server reports as a peer: a gone process is stale whatever its registry
// says, a wait is waiting, and an alive session is running only inside the working window.

#include <chrono>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/session_time_texts.h"

void sessionProcessLivenessChecks(SelfTestRun& run) {
    const SessionTime current = std::chrono::system_clock::now();
    {
        const std::string message = "a dead process is stale even if the registry still says waiting";
        run.expect([&] { return claudePeerState(false, "waiting", "user", "", current) == "stale"; }, message);
    }
    {
        const std::string message = "an alive waiting session is waiting";
        run.expect([&] { return claudePeerState(true, "waiting", "", "", current) == "waiting"; }, message);
    }
    {
        const std::string message = "an alive session with no wait is running";
        run.expect([&] { return claudePeerState(true, "running", "", "", current) == "running"; }, message);
    }

    const SessionTime fixedNow = parseISODate("2026-08-27T18:50:00Z").value_or(std::chrono::system_clock::now());
    {
        const std::string message = "an alive Claude PID with no recent activity is idle, not running";
        run.expect(
            [&] { return claudePeerState(true, "running", "", "2026-08-27T17:22:59.689Z", fixedNow) == "recent"; },
            message);
    }
    {
        const std::string message = "a Claude turn with activity inside the working window stays running";
        run.expect(
            [&] { return claudePeerState(true, "running", "", "2026-08-27T18:49:00Z", fixedNow) == "running"; },
            message);
    }
}
