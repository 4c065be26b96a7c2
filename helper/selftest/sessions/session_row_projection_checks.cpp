// The coding-session list the helper builds from the server's reply: every row has the same 13
// keys, with "discussion_summary" among them even when the server left it out, while the per-reason
// counts of sessions left out travel beside the rows, read leniently and never negative.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/helper_error.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"

using nlohmann::json;

// Projects one server row and then three replies, comparing the results with fixed expectations.
// The row must project successfully before the checks that look into it, so a failure there throws
// and ends the function. The counts go through a separate projection that takes the whole reply,
// tried with ordinary numbers, with no counts at all and with values that need converting.
void sessionRowAndDroppedProjectionChecks(SelfTestRun& run) {
    // Nine keys go in under the server's names, such as "display_label" and "modified".
    // "discussion_summary" is left out on purpose, so that the projection has to supply it.
    const json serverRow = {{"session_id", "019dfe42-d4ba-7152-b5ae-60f600a2675a"},
                            {"provider", "codex"},
                            {"display_label", "Atlas Ink 2.0 build"},
                            {"project", kWorkRepositoryName},
                            {"state", "recent"},
                            {"alive", false},
                            {"created", "2026-05-08T20:24:31Z"},
                            {"modified", "2026-08-13T18:43:00Z"},
                            {"pinned", true}};
    const std::optional<SessionRow> projected = agentSessionRowProjection(serverRow);
    // This throws instead of recording a failed expectation, because the next line dereferences
    // the optional and every row check depends on it.
    if (!projected) throw HelperError("self-test failed: a server session row with a session_id becomes a row");
    const SessionRow& row = *projected;
    {
        const std::string message = "row projection stays 13 keys; dropped is a sibling";
        // Nine keys in and 13 out shows that the projection fills in absent ones. A key added to
        // the row shape has to be reflected in this number.
        run.expect([&] { return row.size() == 13; }, message);
    }
    {
        const std::string message = "dropped must not leak onto a row";
        run.expect([&] { return !row.contains("dropped"); }, message);
    }
    {
        const std::string message = "discussion_summary is a row key even when the server omitted it";
        // The key must exist and hold empty text, so a reader of the row can tell "no summary"
        // without testing for the key.
        run.expect([&] { return textEntryIs(row, "discussion_summary", ""); }, message);
    }

    // Four counts go in, and "extra" is the one with no place among the known reasons.
    const DroppedCounts counted =
        agentSessionDroppedProjection({{"dropped", {{"age", 412}, {"limit", 6}, {"oversized", 1}, {"extra", 9}}}});
    struct DroppedCountCase {
        const char* message;
        const char* key;
        std::int64_t count;
    };
    // The key has to be present even when the expected count is 0, as in the negative case below,
    // where a dropped key would otherwise look like a clamped one.
    const auto countIs = [](const DroppedCounts& counts, const DroppedCountCase& expected) {
        const auto count = counts.find(expected.key);
        return count != counts.end() && count->second == expected.count;
    };
    const DroppedCountCase survivingCounts[] = {
        {"dropped.age survives the helper", "age", 412},
        {"dropped.limit survives the helper", "limit", 6},
        {"dropped.oversized survives the helper", "oversized", 1},
    };
    for (const DroppedCountCase& surviving : survivingCounts) {
        const std::string message = surviving.message;
        run.expect([&] { return countIs(counted, surviving); }, message);
    }
    {
        const std::string message = "unknown dropped keys are ignored";
        // The three known reasons were found above, so a size of 3 leaves no room for "extra".
        run.expect([&] { return counted.size() == 3; }, message);
    }
    {
        const std::string message = "an old server with no dropped key reports zeros, not a parse failure";
        run.expect(
            [&] {
                // Comparing the whole map checks keys and values together: all three reasons must
                // be there at zero, with nothing beside them.
                return agentSessionDroppedProjection(json::object()) ==
                       DroppedCounts{{"age", 0}, {"limit", 0}, {"oversized", 0}};
            },
            message);
    }

    // Each value needs a different conversion: -4 is raised to 0, 2.9 loses its fraction and
    // becomes 2 instead of rounding to 3, and the text "3" is read as the number 3.
    const DroppedCounts coerced =
        agentSessionDroppedProjection({{"dropped", {{"age", -4}, {"limit", 2.9}, {"oversized", "3"}}}});
    const DroppedCountCase coercedCounts[] = {
        {"negative cap counts clamp to zero", "age", 0},
        {"numeric dropped counts coerce", "limit", 2},
        {"string dropped counts coerce", "oversized", 3},
    };
    for (const DroppedCountCase& expected : coercedCounts) {
        const std::string message = expected.message;
        run.expect([&] { return countIs(coerced, expected); }, message);
    }
}
