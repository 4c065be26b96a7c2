/*
 * Checks that only real G2 recordings count as captures, and that a merged record keeps its origin
 * fields in its row. A row is judged by its source and its "derivedKind" together.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "meetings/library/meeting_rows.h"
#include "selftest/fixtures/derived_meeting_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

void captureCountAndMeetingRowChecks(SelfTestRun& run) {
    run.expect([] { return isG2Source("G2 Glasses") && !isG2Source("Fireflies"); },
               "the source string test is unchanged for a real capture");
    run.expect(
        [] {
            return !isG2Source(nlohmann::json{{"source", "G2 Glasses + Fireflies"}, {"derivedKind", "merge"}});
        },
        "a merged row is never counted as a G2 capture");
    // The source alone would pass here; the "derivedKind" is what rules the piece out, so one
    // recording is not counted again for its pieces.
    run.expect(
        [] {
            return !isG2Source(nlohmann::json{{"source", "G2 Glasses"}, {"derivedKind", "split"}});
        },
        "a split piece is never counted as a G2 capture");
    run.expect(
        [] {
            return isG2Source(nlohmann::json{{"source", "G2 Glasses"}}) &&
                   isG2Source(nlohmann::json{{"source", "G2 Glasses"}, {"derivedKind", ""}});
        },
        "a row with no derivedKind, or an empty one, is still a capture");

    const nlohmann::json merged = meetingRowFields(selfTestMergedMeetingRecord());
    // Tests presence only, so a field passed through with a wrong value would still succeed here.
    for (const std::string field : {"originDomain", "derivedKind", "actionId", "g2SessionIds"}) {
        run.expect([&] { return merged.contains(field); }, "meetingRowFields passes " + field + " through");
    }
}
