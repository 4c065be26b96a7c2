#pragma once
// What every helper run must keep whatever it meets: an answer in time, a bounded peak memory, and
// exactly one reply line of valid UTF-8 JSON on standard output.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"
#include "support/sanitized_build.h"

// The bounds of a run against hostile input: an answer within 10 seconds of processor time, using
// under 100 MB. Work that grows past linear burns processor time, which a machine busy with other
// tests stretches little, where it stretches the wall clock many times over; a wait that should
// never be (a blocking open, a read of an endless file) burns none, so the wall clock still bounds
// the run, loosely. The test build's AddressSanitizer keeps 120 to 130 MB resident of its own in
// every run (more as the helper grows), so there the bound is raised by 150 MB; an unbounded read
// still crosses it within a fraction of a second.
inline constexpr double kHostileRunSeconds = 10;
inline constexpr double kHostileRunWallSeconds = 60;
#if defined(KIV_ADDRESS_SANITIZED)
inline constexpr long kHostileRunKilobytes = (100 + 150) * 1024;
#else
inline constexpr long kHostileRunKilobytes = 100 * 1024;
#endif

// The reply line parsed, after checking the run kept the bounds: processor and wall time, peak memory, one line
// that parses as a JSON object with "ok", "message" and "details" (the parser refuses invalid
// UTF-8), and the exit status that matches "ok".
inline nlohmann::json boundedReply(const ProgramRun& run) {
    EXPECT_LT(run.cpuSeconds, kHostileRunSeconds);
    EXPECT_LT(run.seconds, kHostileRunWallSeconds);
    EXPECT_LT(run.peakResidentKilobytes, kHostileRunKilobytes);
    const std::string& line = run.standardOutput;
    EXPECT_TRUE(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1)
        << "not one line: " << line.substr(0, 300) << "\nstderr: " << run.standardError.substr(0, 2000);
    nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(reply.is_object() && reply.contains("ok") && reply.contains("message") && reply.contains("details"))
        << line.substr(0, 300);
    if (!reply.is_object() || !reply.contains("ok")) return nlohmann::json::object();
    EXPECT_EQ(run.exitStatus, reply.at("ok") == true ? 0 : 1) << line.substr(0, 300);
    return reply;
}
