#pragma once
// The reply line of one whole helper run, checked against its exit status.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/run_program.h"

// The parsed reply; the exit status must match `ok` (1 only for a thrown error).
inline nlohmann::json runHelperForReply(const Arguments& arguments, const Environment& environment,
                                        const std::optional<std::string>& standardInput = std::nullopt) {
    const ProgramRun program = runHelper(arguments, environment, standardInput);
    const nlohmann::json reply = nlohmann::json::parse(program.standardOutput);
    EXPECT_EQ(program.exitStatus, reply["ok"] == true ? 0 : 1) << program.standardOutput << program.standardError;
    return reply;
}
