/*
 * Checks how a merge action from the server is turned into the row the helper passes on, and the
 * wording used when one is queued again. Literal actions go through mergeActionProjection, which
 * yields no row when the id is missing. The checks cover what must be carried over, such as state,
 * paths, record ids and failure details, and what must be left out when it is absent or empty. The
 * samples are independent of each other, so the checks need no order between them.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "meetings/sync/merge_actions.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

namespace {

// The row, when there is one, holds nothing under `key`.
bool mergeActionRowLacks(const std::optional<nlohmann::json>& row, const char* key) {
    // No row counts as lacking the key, and that test comes first because the row may be read only
    // when there is one.
    return !row || entryIsAbsent(*row, key);
}

}  // namespace

void mergeActionProjectionChecks(SelfTestRun& run) {
    // A complete applied action with one output and no direction; three checks below read its row.
    // The explicit json::array keeps outputs a list, since a braced list with a single element can
    // collapse into that element on some compilers.
    const std::optional<nlohmann::json> applied = mergeActionProjection(
        {{"id", "a_0123456789abcdef"},
         {"kind", "merge"},
         {"tier", "auto"},
         {"state", "applied"},
         {"mode", "apply"},
         {"inputs", {{"sessionIds", {"meeting_1789_abc"}}, {"firefliesIds", {"01K4EXAMPLE"}}}},
         {"outputs", nlohmann::json::array({{{"path", "loam/meetings/2026-09/x.md"}, {"recordId", "blended:abc"}}})},
         {"at", "2026-09-14T10:00:00.000Z"},
         {"attempts", 1}});
    run.expect([&] { return applied && textEntryIs(*applied, "actionState", "applied"); },
               "an action's own state is carried under actionState, so the route state cannot overwrite it");
    // The single output object is split over two lists in the row: its path goes to outputs and
    // its recordId to recordIds. Both are compared as whole arrays, so an extra entry fails too.
    run.expect(
        [&] {
            if (!applied) return false;
            const auto outputs = applied->find("outputs");
            if (outputs == applied->end() || *outputs != nlohmann::json::array({"loam/meetings/2026-09/x.md"}))
                return false;
            const auto recordIds = applied->find("recordIds");
            return recordIds != applied->end() && *recordIds == nlohmann::json::array({"blended:abc"});
        },
        "an action's outputs and record ids both survive");
    run.expect([&] { return mergeActionRowLacks(applied, "direction"); },
               "a row with no direction carries none; the helper must not invent one");
    run.expect(
        [] {
            const auto row = mergeActionProjection({{"id", "a_1"}, {"direction", "revert"}});
            return row && textEntryIs(*row, "direction", "revert");
        },
        "a revert carries its direction, so a failure says Undo failed rather than Merge failed");
    run.expect(
        [] {
            return mergeActionRowLacks(mergeActionProjection({{"id", "a_1"}, {"direction", ""}}), "direction");
        },
        "an empty direction is no direction, not a direction of empty string");

    // A failed action killed by a signal. Its exit code is 0, a value that a projection skipping
    // zeros would lose.
    const std::optional<nlohmann::json> timedOut = mergeActionProjection(
        {{"id", "a_2"},
         {"state", "failed"},
         {"diagnostics", {{"code", 0}, {"signal", "SIGTERM"}, {"timedOut", true}, {"elapsedMs", 60000}}}});
    // The block is copied out only when it exists and is an object. The contains test must come
    // first, because operator[] on a const json does not check for a missing key.
    std::optional<nlohmann::json> diagnostics;
    if (timedOut && timedOut->contains("diagnostics") && (*timedOut)["diagnostics"].is_object()) {
        diagnostics = (*timedOut)["diagnostics"];
    }
    run.expect(
        [&] {
            return diagnostics && integerEntryIs(*diagnostics, "code", 0) &&
                   booleanEntryIs(*diagnostics, "timedOut", true) && textEntryIs(*diagnostics, "signal", "SIGTERM") &&
                   integerEntryIs(*diagnostics, "elapsedMs", 60000);
        },
        "a timeout kill keeps every field, including the zero exit code that makes it one");
    run.expect(
        [] {
            return mergeActionRowLacks(mergeActionProjection({{"id", "a_3"}}), "diagnostics");
        },
        "an action that did not fail carries no diagnostics block");
    // Here the key is present with an empty object, unlike the check above where it is absent;
    // both must give a row without the key.
    run.expect(
        [] {
            return mergeActionRowLacks(
                mergeActionProjection({{"id", "a_4"}, {"diagnostics", nlohmann::json::object()}}), "diagnostics");
        },
        "an empty block is no block");
    run.expect([] { return !mergeActionProjection({{"kind", "merge"}}); }, "an action with no id is dropped");
    // Of these three inputs only "revert" gives the Undo wording; an empty direction reads as a
    // merge.
    run.expect(
        [] {
            return retryQueuedMessage("revert") == "Undo queued again" &&
                   retryQueuedMessage("apply") == "Merge queued again" &&
                   retryQueuedMessage("") == "Merge queued again";
        },
        "Retry says which direction it queued, because a failed undo must not retry as a merge");
}
