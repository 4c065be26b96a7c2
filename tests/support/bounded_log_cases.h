#pragma once
// The logs an append meets and what it must leave, for every appender of a bounded log (the
// helper's logged runs, kiv-launchd's runs): one past the bound is moved to "<log>.1" (replacing
// the one kept before, "kept before\n") and the append goes to a new log; one at the bound is
// appended to; one whose last line a full disk cut short gets that line ended first.

#include <string>
#include <vector>

#include "kiv_common/bounded_log.h"

struct BoundedLogCase {
    const char* name;
    std::string before;
    std::string after;
    std::string keptAfter;
};

// The cases for an append of `appended` (whole lines).
inline std::vector<BoundedLogCase> boundedLogCases(const std::string& appended) {
    const std::string full(logRotationBytes, 'x');
    const std::string keptBefore = "kept before\n";
    return {
        {"a log past the bound", full + "\n", appended, full + "\n"},
        {"a log at the bound", full.substr(1) + "\n", full.substr(1) + "\n" + appended, keptBefore},
        {"a log whose last line was cut", "{\"ok\":tr", "{\"ok\":tr\n" + appended, keptBefore},
        {"an empty log", "", appended, keptBefore},
    };
}
