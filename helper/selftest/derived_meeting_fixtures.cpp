/*
 * Supplies one fixed merged record in which sessionId repeats the first of the two ids in
 * g2SessionIds, so one row stands for two captures.
 */
#include "selftest/derived_meeting_fixtures.h"

nlohmann::json selfTestMergedMeetingRecord() {
    return {{"sessionId", "meeting_1789_abc"},
            {"title", "Loam weekly"},
            {"month", "2026-09"},
            {"filename", "2026-09-10_merged_0123456789abcdef.md"},
            {"domain", "imported"},
            {"originDomain", "loam"},
            {"librarySource", "blended"},
            {"mutable", false},
            {"derivedKind", "merge"},
            {"actionId", "a_0123456789abcdef"},
            {"g2SessionIds", {"meeting_1789_abc", "meeting_1790_def"}}};
}
