#pragma once
// Cursor state databases for the self-test's fixtures, made by the system's sqlite3 with the
// database path and the SQL as its two arguments: no input, its output captured (never mixed
// into the reply line), and stopped after 10 seconds.

#include <cstdint>
#include <filesystem>
#include <string>

#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "selftest/self_test_run.h"

// sqlite3's exit status; throws when it cannot be started.
inline std::int32_t selfTestMakeCursorDatabase(SelfTestRun& run, const std::filesystem::path& database,
                                               const std::string& sql) {
    ExecuteOptions options;
    options.timeout = 10;
    return runProgram(run.helper(), "/usr/bin/sqlite3", {database.string(), sql}, options).code;
}
