/*
 * Pins the fixed words and identifier shapes used when merging meetings: the import windows, the
 * message for each decision, and the formats of suggestion ids, action ids and preview hashes.
 * Each check calls its function or constant directly and shares no state with the others.
 */
#include <array>
#include <string>

#include "meetings/sync/meeting_import_commands.h"
#include "meetings/sync/meeting_suggestions.h"
#include "meetings/sync/merge_actions.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

void mergeIdentifierAndDecisionChecks(SelfTestRun& run) {
    run.expect(
        [] {
            return importWindowDays == std::array<int, 3>{7, 30, 90};
        },
        "the importer takes only the three windows the server accepts");
    run.expect(
        [] {
            return suggestionDecisionMessage("accept") == "Merged" &&
                   suggestionDecisionMessage("confirm") == "Answer saved" &&
                   suggestionDecisionMessage("dismiss") == "Marked as different meetings";
        },
        "accept and confirm say different things, because they DO different things");
    run.expect(
        [] {
            // Each refused id breaks the format in its own way: the prefix of an action id,
            // uppercase hex digits, and a tail that is too short and not hex.
            return validSuggestionID("s_0123456789abcdef") && !validSuggestionID("a_0123456789abcdef") &&
                   !validSuggestionID("s_0123456789ABCDEF") && !validSuggestionID("s_zzz");
        },
        "a suggestion id is s_ plus 16 lowercase hex");
    run.expect([] { return validMergeActionID("a_0123456789abcdef") && !validMergeActionID("s_0123456789abcdef"); },
               "an action id is a_ plus 16 lowercase hex");
    // The refused hashes are one character short and of the right length but uppercase, so both
    // length and case are tested.
    run.expect(
        [] {
            return validPreviewHash(std::string(64, 'a')) && !validPreviewHash(std::string(63, 'a')) &&
                   !validPreviewHash(std::string(64, 'A'));
        },
        "a preview hash is exactly 64 lowercase hex, or the confirm is refused here");
}
