#pragma once
// The logs an append meets and what it must leave, for every appender of a bounded log (the
// helper's logged runs, kiv-launchd's runs): one past the bound is moved to "<log>.1" (replacing
// the one kept before, "kept before\n") and the append goes to a new log, or, where a folder stands
// at "<log>.1", is replaced by the new log; one at the bound is appended to; one whose last line a
// full disk cut short gets that line ended first.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kiv_common/bounded_log.h"

struct BoundedLogCase {
    const char* name;
    std::string before;
    std::string after;
    std::string keptAfter;
    // A folder stands at "<log>.1", and stays there.
    bool keptIsAFolder = false;
};

// Lays out the row's log at `log`, and at "<log>.1" what it keeps before ("kept before\n", or a
// folder).
inline void layOutBoundedLog(const BoundedLogCase& row, const std::filesystem::path& log) {
    const std::filesystem::path kept = rotatedLogPath(log);
    std::filesystem::remove_all(kept);
    if (row.keptIsAFolder) {
        std::filesystem::create_directories(kept / "inside");
    } else {
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << "kept before\n";
    }
    std::ofstream(log, std::ios::binary | std::ios::trunc) << row.before;
}

// Whether "<log>.1" holds what the row keeps after the append.
inline bool keepsWhatTheRowKeeps(const BoundedLogCase& row, const std::filesystem::path& log) {
    const std::filesystem::path kept = rotatedLogPath(log);
    if (row.keptIsAFolder) return std::filesystem::is_directory(kept) && std::filesystem::exists(kept / "inside");
    std::ifstream file(kept, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {}) == row.keptAfter;
}

// The cases for an append of `appended` (whole lines).
inline std::vector<BoundedLogCase> boundedLogCases(const std::string& appended) {
    const std::string full(logRotationBytes, 'x');
    const std::string keptBefore = "kept before\n";
    return {
        {"a log past the bound", full + "\n", appended, full + "\n"},
        {"a log past the bound with a folder at its .1", full + "\n", appended, "", true},
        {"a log at the bound", full.substr(1) + "\n", full.substr(1) + "\n" + appended, keptBefore},
        {"a log whose last line was cut", "{\"ok\":tr", "{\"ok\":tr\n" + appended, keptBefore},
        {"an empty log", "", appended, keptBefore},
    };
}
