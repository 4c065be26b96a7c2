// How the day's glasses messages are cut to the requested number (the newest remain, newest first,
// nothing older is emitted) and how the media references a message carries are validated,
// de-duplicated, capped at five and bounded.

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "context/recent_messages.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

namespace {

// A full day of 35 glasses turns, oldest first.
std::vector<json> recentMessagesDayList() {
    // The loop counter is repeated in the number, timestamp, query, text and session id, so a
    // record that turns up in the wrong place can be traced back to its turn.
    std::vector<json> day;
    for (int i = 1; i <= 35; ++i) {
        const std::string number = std::to_string(i);
        day.push_back({{"no", i},
                       {"timestamp", 1000 + i},
                       {"query", "q" + number},
                       {"text", "a" + number},
                       {"sessionId", "s" + number},
                       {"source", "live"}});
    }
    return day;
}

// Six valid references with distinct ids, the first with fractional seconds, all labels too long.
json recentMessagesMediaReferences() {
    json references = json::array();
    for (int i = 0; i <= 5; ++i) {
        // The id is one digit repeated 24 times, from zeros for the first entry to fives for the
        // last. Only the first is a user photo, and the image types alternate, so the list covers
        // both kinds and both formats.
        references.push_back({{"id", "m_" + std::string(24, static_cast<char>('0' + i))},
                              {"kind", i == 0 ? "user_photo" : "generated_visual"},
                              {"mime", i % 2 == 0 ? "image/jpeg" : "image/png"},
                              {"width", 640},
                              {"height", 480},
                              {"createdAt", i == 0 ? "2026-08-03T12:00:00.123Z" : "2026-08-03T12:00:00Z"},
                              {"label", std::string(140, 'x')}});
    }
    return references;
}

}  // namespace

// The slice and the normalised references are each computed once and shared by the checks that
// follow them; the malformed list at the end is separate.
void recentMessagesSliceAndMediaReferenceChecks(SelfTestRun& run) {
    // With 35 turns and a limit of 30, turns 1 to 5 have to go and turns 6 to 35 remain. The input
    // runs oldest first, so the result also has to be reversed.
    const json slice = sliceRecentMessages(recentMessagesDayList(), 30);
    {
        const std::string message = "recent-messages slice enforces \u226430";
        // The type is tested as well because a JSON object has a size too.
        run.expect([&] { return slice.is_array() && slice.size() == 30; }, message);
    }
    {
        const std::string message = "recent-messages newest-first";
        run.expect([&] { return integerEntryIs(slice.front(), "no", 35) && integerEntryIs(slice.back(), "no", 6); },
                   message);
    }
    {
        const std::string message = "full-day dump must not emit oldest beyond slice";
        // Gathering the numbers in a set makes this check independent of order, which the previous
        // one covers. Records without an integer number are passed over.
        std::set<std::int64_t> numbers;
        for (const json& record : slice)
            if (const json* number = anyMember(&record, "no"); number && number->is_number_integer())
                numbers.insert(number->get<std::int64_t>());
        // Turn 1 is the oldest of all, 5 is the newest that must go and 6 is the oldest that must
        // stay, so a cut that is off by one in either direction fails.
        run.expect([&] { return !numbers.contains(1) && !numbers.contains(5) && numbers.contains(6); }, message);
    }

    const json references = recentMessagesMediaReferences();
    // Six entries go in and five may come out. The checks below read the front entry as the first
    // one built, so the cap has to take from the end and keep the order.
    const json kept = normalizeAttachments(&references);
    {
        const std::string message = "recent media refs are validated, deduplicated, and capped at five";
        run.expect([&] { return kept.is_array() && kept.size() == 5; }, message);
    }
    {
        const std::string message = "server fractional-second media timestamps remain valid";
        // The whole text is compared, so the .123 must come back unchanged, neither rounded nor
        // stripped.
        run.expect([&] { return textEntryIs(kept.front(), "createdAt", "2026-08-03T12:00:00.123Z"); }, message);
    }
    {
        const std::string message = "recent media labels are bounded";
        run.expect(
            [&] {
                // The label went in with 140 characters and must come out with 120: an overlong
                // label is shortened, whereas an overlong model or era loses its field.
                const auto label = stringMember(&kept.front(), "label");
                return label && label->size() == 120;
            },
            message);
    }
    {
        const std::string message = "malformed or unsupported recent media refs fail closed";
        // Both entries share the same type, size and date. The first is there for its id of
        // capital Gs, the second for its unknown kind.
        const json malformed = json::array({
            {{"id", "m_" + std::string(24, 'G')},
             {"kind", "user_photo"},
             {"mime", "image/jpeg"},
             {"width", 1},
             {"height", 1},
             {"createdAt", "2026-08-03T12:00:00Z"}},
            {{"id", "m_" + std::string(24, 'a')},
             {"kind", "unknown"},
             {"mime", "image/jpeg"},
             {"width", 1},
             {"height", 1},
             {"createdAt", "2026-08-03T12:00:00Z"}},
        });
        run.expect(
            [&] {
                const json normalized = normalizeAttachments(&malformed);
                // A JSON null also counts as empty, so the array test is what makes sure that
                // rejecting everything still yields a list.
                return normalized.is_array() && normalized.empty();
            },
            message);
    }
}
