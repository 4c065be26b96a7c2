// How the server's search hits become the rows of the search replies for the meeting library,
// memories and coding sessions: the snippet and match kind kept, the stronger of the keyword and
// semantic scores as "score", hits without an id dropped, and the session fields renamed to the
// session row's names.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "context/context_search_hit.h"
#include "meetings/library/meeting_rows.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/row_labels.h"
#include "sessions/commands/list/session_keyword_scoring.h"

using nlohmann::json;

namespace {

// A score compared exactly: the stronger signal is passed on as it came, never recomputed.
bool searchScoreIs(const json& row, double expected) {
    // The member has to be stored as a floating-point number, so an absent score or an integer 1
    // fails even where the value would compare equal. Exact equality works because the hit's 0.8
    // and the expected 0.8 are the same double; a projection that averaged or rescaled the signals
    // would break it.
    const json* score = anyMember(&row, "score");
    return score && score->is_number_float() && score->get<double>() == expected;
}

}  // namespace

// Projects one full hit for each of library, memory and session, then reads several members of the
// same row, so a projection that yields nothing shows up as several failed checks. The memory and
// session parts also pass a hit without an id and expect no row.
void searchHitProjectionChecks(SelfTestRun& run) {
    // This hit has no id member and must still give a row, unlike the memory and session hits
    // below. Its two scores differ, 0.8 for keyword and 0.61 for semantic, so the check can tell
    // which one was passed on.
    const json libraryHit = {{"title", "Quarterly Roadmap Review"},
                             {"date", "2026-08-12"},
                             {"domain", "loam"},
                             {"month", "2026-08"},
                             {"filename", "2026-08-12_roadmap.md"},
                             {"snippet", "We moved the launch to May."},
                             {"match", "both"},
                             {"keywordScore", 0.8},
                             {"semanticScore", 0.61}};
    const std::optional<json> libraryRow = librarySearchHitProjection(libraryHit);
    // A dropped hit becomes a JSON null here, so the checks below fail on their members instead of
    // dereferencing an empty optional. The conditional makes a temporary, and binding it to the
    // const reference keeps it alive to the end of the function.
    const json& library = libraryRow ? *libraryRow : json(nullptr);
    {
        const std::string message = "search projection keeps the snippet";
        // The expected text is read from the hit itself. Indexing a const json with an absent key
        // is undefined behaviour, so the member must stay in the fixture above.
        run.expect([&] { return textEntryIs(library, "snippet", libraryHit["snippet"].get<std::string>()); }, message);
    }
    {
        const std::string message = "search projection keeps match kind";
        run.expect([&] { return textEntryIs(library, "match", "both"); }, message);
    }
    {
        const std::string message = "search score is the stronger signal";
        run.expect([&] { return searchScoreIs(library, 0.8); }, message);
    }

    {
        const std::string message = "context search drops rows without id";
        // The nested braces build the object {"title": "no id"}, not an array, so the id is the
        // thing being tested for.
        run.expect([&] { return !contextSearchHitProjection({{"title", "no id"}}, "memory"); }, message);
    }
    const json memoryHit = {{"id", "mem_1"},      {"title", "Launch plan"}, {"snippet", "Ship Friday."},
                            {"match", "both"},    {"keywordScore", 0.8},    {"semanticScore", 0.6}};
    const std::optional<json> memoryRow = contextSearchHitProjection(memoryHit, "memory");
    const json& memory = memoryRow ? *memoryRow : json(nullptr);
    {
        const std::string message = "memory search keeps id";
        run.expect([&] { return textEntryIs(memory, "id", "mem_1"); }, message);
    }
    {
        const std::string message = "memory search keeps match kind";
        run.expect([&] { return textEntryIs(memory, "match", "both"); }, message);
    }

    {
        const std::string message = "session search drops rows without id";
        // The hit has a name but neither "session_id" nor "id", so there is nothing a row could be
        // opened by.
        run.expect([&] { return !sessionSearchHitProjection({{"name", "no id"}}); }, message);
    }
    // Three members change their names on the way to the row: "session_id" becomes "id",
    // "display_label" becomes "name" and "project" becomes "workspace". The checks below read the
    // row under the new names only.
    const json sessionHit = {{"session_id", "019dfe42-d4ba-7152-b5ae-60f600a2675a"},
                             {"provider", "codex"},
                             {"display_label", "Atlas Ink 2.0 build"},
                             {"project", kWorkRepositoryName},
                             {"snippet", "Atlas Ink renderer"},
                             {"match", "both"},
                             {"keywordScore", 0.8},
                             {"semanticScore", 0.61},
                             {"pinned", true},
                             {"state", "recent"},
                             {"alive", false}};
    const std::optional<json> sessionRow = sessionSearchHitProjection(sessionHit);
    const json& session = sessionRow ? *sessionRow : json(nullptr);
    {
        const std::string message = "session search keeps session_id as id";
        run.expect([&] { return textEntryIs(session, "id", "019dfe42-d4ba-7152-b5ae-60f600a2675a"); }, message);
    }
    {
        const std::string message = "session search keeps the sidebar title";
        // Compares with the hit's own label, so the title must arrive unshortened and unedited.
        run.expect([&] { return textEntryIs(session, "name", sessionHit["display_label"].get<std::string>()); },
                   message);
    }
    {
        const std::string message = "session search keeps match kind";
        run.expect([&] { return textEntryIs(session, "match", "both"); }, message);
    }
    {
        const std::string message = "session search score is the stronger signal";
        // The same rule as for the library: of 0.8 and 0.61 the row carries 0.8.
        run.expect([&] { return searchScoreIs(session, 0.8); }, message);
    }
    {
        const std::string message = "session search keeps the repo name";
        run.expect([&] { return textEntryIs(session, "workspace", sessionHit["project"].get<std::string>()); },
                   message);
    }
}
