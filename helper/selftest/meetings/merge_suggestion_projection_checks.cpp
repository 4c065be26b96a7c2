/*
 * Checks how a merge suggestion from the server becomes a row a person can judge: its evidence
 * counts, its state and the two sides being compared. One full sample and one without sides go
 * through suggestionProjection, and smaller cases call suggestionSide and suggestionSideStamp
 * directly. The helpers above the checks turn a missing or misshapen part into an empty list, a
 * zero length or no value, so a bad projection fails a check instead of breaking the run. Dates
 * are written in the process's own time zone, so they are checked by length and by reading them
 * back.
 */
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "meetings/sync/meeting_suggestions.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "text/zoned_dates.h"

namespace {

// The "sides" of a projected row when they are a list of objects; otherwise none.
nlohmann::json suggestionRowSides(const std::optional<nlohmann::json>& row) {
    // Each failure gives an empty array and not null, so the checks can test size() or empty()
    // before indexing. One side that is not an object discards the whole list.
    if (!row) return nlohmann::json::array();
    const auto sides = row->find("sides");
    if (sides == row->end() || !sides->is_array()) return nlohmann::json::array();
    for (const auto& side : *sides) {
        if (!side.is_object()) return nlohmann::json::array();
    }
    return *sides;
}

// The length is in bytes, and a missing or non-string entry counts as 0. A "yyyy-MM-dd" date gives
// 10 and an "HH:mm" time gives 5.
std::size_t suggestionTextLength(const nlohmann::json& side, const char* key) {
    const auto entry = side.find(key);
    return entry != side.end() && entry->is_string() ? entry->get<std::string>().size() : 0;
}

// "yyyy-MM-dd HH:mm" read back as a wall-clock time of the process's own time zone.
std::optional<std::int64_t> suggestionStampSeconds(const std::string& date, const std::string& time) {
    const auto day = zoned_dates::parsedDate(date);
    // The length test comes before any indexing: with exactly five characters, positions 0, 1, 3
    // and 4 can be read below.
    if (!day || time.size() != 5 || time[2] != ':') return std::nullopt;
    // Reads two digits starting at the given position, so in "09:50" position 0 gives 9 and
    // position 3 gives 50. Signs and spaces are refused because both characters must be digits.
    const auto digits = [&](std::size_t at) -> std::optional<int> {
        if (time[at] < '0' || time[at] > '9' || time[at + 1] < '0' || time[at + 1] > '9') return std::nullopt;
        return (time[at] - '0') * 10 + (time[at + 1] - '0');
    };
    const auto hour = digits(0);
    const auto minute = digits(3);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    // Seconds are fixed at 0 because the stamp holds none, so only an instant on a whole minute
    // survives the round trip.
    const auto instant = zoned_dates::localInstant(*day, *hour, *minute, 0, "");
    return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
}

// The first side is resolved and carries every field; the second has only its kind, its id and
// resolved set to false. The checks rely on that order, reading sides[0] for the first and
// sides.back() for the second.
nlohmann::json fullMergeSuggestion() {
    return {{"id", "s_0123456789abcdef"},
            {"kind", "would_merge"},
            {"state", "open"},
            {"inputs", {{"sessionIds", {"meeting_1789_abc"}}, {"firefliesIds", {"01K4EXAMPLE"}}}},
            {"evidence", {{"K1", 41}, {"K2", 3}}},
            {"at", "2026-09-14T10:00:00.000Z"},
            {"sides", nlohmann::json::array({{{"kind", "fireflies"},
                                              {"id", "01K4EXAMPLE"},
                                              {"resolved", true},
                                              {"title", "Loam weekly"},
                                              {"startMs", 1789050600000},
                                              {"durationMinutes", 47},
                                              {"source", "Fireflies"},
                                              {"recordId", "loam:2026-09:2026-09-10_loam_weekly.md"}},
                                             {{"kind", "g2"}, {"id", "meeting_1789_abc"}, {"resolved", false}}})}};
}

}  // namespace

void mergeSuggestionProjectionChecks(SelfTestRun& run) {
    const std::optional<nlohmann::json> full = suggestionProjection(fullMergeSuggestion());
    const nlohmann::json sides = suggestionRowSides(full);
    // The server's evidence keys K1 and K2 move to the top level of the row as lowercase k1 and
    // k2.
    run.expect([&] { return full && integerEntryIs(*full, "k1", 41) && integerEntryIs(*full, "k2", 3); },
               "the evidence a person is being asked to weigh survives the projection");
    run.expect([&] { return full && textEntryIs(*full, "suggestionState", "open"); },
               "a suggestion's own state is not clobbered by the helper's route state");
    run.expect([&] { return sides.size() == 2 && textEntryIs(sides[0], "kind", "fireflies"); },
               "the server's own order survives: the Fireflies meeting is the one a person recognizes");
    run.expect(
        [&] {
            return !sides.empty() && booleanEntryIs(sides[0], "resolved", true) &&
                   textEntryIs(sides[0], "title", "Loam weekly") &&
                   textEntryIs(sides[0], "recordId", "loam:2026-09:2026-09-10_loam_weekly.md");
        },
        "an operations scribe resolves as a Fireflies side, which the old record-id join could never do");
    run.expect([&] { return !sides.empty() && textEntryIs(sides[0], "duration", "47 minutes"); },
               "durationMinutes becomes the sentence the pane shows");
    // Only the lengths are compared, since the text itself depends on the time zone of the
    // machine. The round trip further down checks the actual instant.
    run.expect(
        [&] {
            return !sides.empty() && suggestionTextLength(sides[0], "date") == 10 &&
                   suggestionTextLength(sides[0], "time") == 5;
        },
        "startMs becomes a date and a clock time");
    // The sample gives this side no title at all, so the projection must write an empty string
    // while it keeps the id.
    run.expect(
        [&] {
            return !sides.empty() && booleanEntryIs(sides.back(), "resolved", false) &&
                   textEntryIs(sides.back(), "title", "") && textEntryIs(sides.back(), "id", "meeting_1789_abc");
        },
        "a side the server could not resolve keeps its id and gains no invented title");

    // The same inputs without a sides list. One session id and one Fireflies id must give two
    // sides, built from the inputs alone.
    const std::optional<nlohmann::json> bare =
        suggestionProjection({{"id", "s_0123456789abcdef"},
                              {"kind", "merge"},
                              {"state", "open"},
                              {"inputs", {{"sessionIds", {"meeting_1789_abc"}}, {"firefliesIds", {"01K4EXAMPLE"}}}}});
    const nlohmann::json bareSides = suggestionRowSides(bare);
    run.expect(
        [&] {
            // The size is tested first, because the loop would pass an empty list without looking
            // at anything.
            if (bareSides.size() != 2) return false;
            for (const auto& side : bareSides) {
                if (!booleanEntryIs(side, "resolved", false)) return false;
            }
            return true;
        },
        "a server that sends no sides degrades to two unresolved ids, never to an empty row");
    run.expect([&] { return !bareSides.empty() && textEntryIs(bareSides[0], "kind", "fireflies"); },
               "the fallback keeps Fireflies first, the same order the server uses");
    // Each sample lacks one of the two required fields, so neither kind nor id is enough alone.
    run.expect(
        [] {
            return !suggestionSide({{"kind", "g2"}}) && !suggestionSide({{"id", "x"}});
        },
        "a side with no kind or no id is dropped rather than rendered blank");
    run.expect(
        [] {
            // resolved is absent from the input, yet the side must carry an explicit false.
            const auto side = suggestionSide({{"kind", "g2"}, {"id", "meeting_1789_abc"}});
            return side && booleanEntryIs(*side, "resolved", false);
        },
        "a side the server said nothing about is NOT resolved; silence must not read as a match");
    // A start of 0 stands for no start time, so both parts of the pair must be empty.
    run.expect(
        [] {
            const auto [date, time] = suggestionSideStamp(0);
            return date.empty() && time.empty();
        },
        "no start time renders as nothing, never as 1970");

    // The server sends milliseconds, so 1789050600000 must come back as 1789050600 seconds. That
    // is an exact number of minutes, so dropping the seconds loses nothing. Formatting and reading
    // back use the same zone, and a stamp that cannot be parsed gives no value, which never equals
    // the number.
    const auto stamp = suggestionSideStamp(1789050600000);
    run.expect([&] { return suggestionStampSeconds(stamp.first, stamp.second) == 1789050600; },
               "a formatted side stamp parses back to the instant the server sent");
    run.expect([] { return !suggestionProjection({{"kind", "merge"}}); }, "a suggestion with no id is dropped");
    run.expect(
        [] {
            // The evidence lists two spans, 0 to 60 and 60 to 120, and the row carries the count 2
            // in place of the list.
            const auto split = suggestionProjection(
                {{"id", "s_1"},
                 {"kind", "split"},
                 {"evidence",
                  {{"K1", 0},
                   {"K2", 0},
                   {"spans",
                    nlohmann::json::array({{{"startS", 0}, {"endS", 60}}, {{"startS", 60}, {"endS", 120}}})}}}});
            return split && integerEntryIs(*split, "spans", 2);
        },
        "a split suggestion carries how many spans it would cut");
}
