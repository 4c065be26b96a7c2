// Which optional fields of a glasses message reach the recent-messages reply: the origin only as
// "routine" or "task", its id only beside an accepted origin and in its own shape, the model and
// era only within their bounds, all bounds inclusive, and a failing field left out, never empty.

#include <nlohmann/json.hpp>
#include <string>

#include "context/recent_messages.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

namespace {

// Compares the exact length, so a value that was cut short fails just as a missing one does.
// Lengths are in bytes, which equal characters here because the fixtures repeat a single ASCII
// letter.
bool recentEntryHasLength(const json& record, std::string_view key, std::size_t length) {
    const auto text = stringMember(&record, key);
    return text && text->size() == length;
}

}  // namespace

// Each record is normalised before its check and then only read. The first has every optional
// field acceptable, the second has every one unacceptable, and the smaller ones after them isolate
// a single rule or limit at a time.
void recentMessageNormalisationChecks(SelfTestRun& run) {
    // The values here are the accepted baseline: later records reuse "morning-brief" when the id
    // itself must not be the reason for a rejection.
    const json full = normalizeRecentMessage({{"no", 78},
                                              {"timestamp", 1000},
                                              {"query", "brief"},
                                              {"text", "the brief"},
                                              {"sessionId", "s"},
                                              {"source", "live"},
                                              {"modelPreference", "opus"},
                                              {"origin", "routine"},
                                              {"originId", "morning-brief"},
                                              {"messageEra", "era-2026-09"}});
    {
        const std::string message = "recent-messages origin + originId pass through";
        run.expect(
            [&] { return textEntryIs(full, "origin", "routine") && textEntryIs(full, "originId", "morning-brief"); },
            message);
    }
    {
        const std::string message = "recent-messages model + era pass through";
        run.expect(
            [&] {
                return textEntryIs(full, "modelPreference", "opus") && textEntryIs(full, "messageEra", "era-2026-09");
            },
            message);
    }

    // Each optional field fails here: the model is 65 characters and the era 81, one more than the
    // 64 and 80 accepted further down, the origin is neither of the two allowed words, and the id
    // has capitals and a space.
    const json outOfRange = normalizeRecentMessage({{"no", 79},
                                                    {"timestamp", 1001},
                                                    {"query", "q"},
                                                    {"text", "a"},
                                                    {"sessionId", "s"},
                                                    {"source", "live"},
                                                    {"modelPreference", std::string(65, 'm')},
                                                    {"origin", "g2"},
                                                    {"originId", "Morning Brief"},
                                                    {"messageEra", std::string(81, 'e')}});
    {
        const std::string message = "recent-messages origin outside routine|task is dropped";
        // The id has two reasons to go here, its own shape and the rejected origin beside it, so
        // the next records test those reasons apart.
        run.expect([&] { return entryIsAbsent(outOfRange, "origin") && entryIsAbsent(outOfRange, "originId"); },
                   message);
    }
    {
        const std::string message = "recent-messages over-long model/era are dropped";
        run.expect(
            [&] { return entryIsAbsent(outOfRange, "modelPreference") && entryIsAbsent(outOfRange, "messageEra"); },
            message);
    }
    {
        const std::string message = "recent-messages originId is validated on its own";
        // The origin is acceptable and only the id is malformed. The origin has to survive, which
        // shows that a bad id is removed alone and does not take its neighbour with it. The record
        // also has no number, timestamp, session or source, so the origin does not depend on them.
        const json record =
            normalizeRecentMessage({{"query", "q"}, {"text", "a"}, {"origin", "task"}, {"originId", "BAD ID"}});
        run.expect([&] { return textEntryIs(record, "origin", "task") && entryIsAbsent(record, "originId"); }, message);
    }
    {
        const std::string message = "recent-messages originId never crosses without its origin";
        // The id is the one accepted in the first record, so the missing origin is the only thing
        // that can remove it.
        const json record = normalizeRecentMessage({{"query", "q"}, {"text", "a"}, {"originId", "morning-brief"}});
        run.expect([&] { return entryIsAbsent(record, "originId"); }, message);
    }
    {
        const std::string message = "recent-messages bounds are inclusive";
        // Every length sits exactly on its limit: 64 for the id and the model, 80 for the era. A
        // comparison that excluded the limit itself would drop all three.
        const json record = normalizeRecentMessage({{"query", "q"},
                                                    {"text", "a"},
                                                    {"origin", "task"},
                                                    {"originId", std::string(64, 'a')},
                                                    {"modelPreference", std::string(64, 'm')},
                                                    {"messageEra", std::string(80, 'e')}});
        run.expect(
            [&] {
                return recentEntryHasLength(record, "originId", 64) &&
                       recentEntryHasLength(record, "modelPreference", 64) &&
                       recentEntryHasLength(record, "messageEra", 80);
            },
            message);
    }
    {
        const std::string message = "recent-messages 65-char originId and a model with a newline are dropped";
        // The id is one character past its limit. The model is only 11 characters long, far below
        // 64, so it is the newline and not the length that has to get it dropped.
        const json record = normalizeRecentMessage({{"query", "q"},
                                                    {"text", "a"},
                                                    {"origin", "task"},
                                                    {"originId", std::string(65, 'a')},
                                                    {"modelPreference", "opus\nsonnet"}});
        run.expect([&] { return entryIsAbsent(record, "originId") && entryIsAbsent(record, "modelPreference"); },
                   message);
    }
    // Pairs a bad id with the words that describe its fault, so the loop can name the failing case
    // in its message.
    struct RejectedOriginID {
        const char* id;
        const char* name;
    };
    // Each id breaks the shape in one way. A hyphen inside an id is fine, as "morning-brief"
    // shows, so the second entry is about its position at the start.
    const RejectedOriginID rejectedOriginIDs[] = {
        {"Morningbrief", "uppercase"},
        {"-morning-brief", "leading hyphen"},
        {"morning_brief", "underscore"},
    };
    for (const RejectedOriginID& rejected : rejectedOriginIDs) {
        // The std::string has to come first: two plain character pointers cannot be added
        // together.
        const std::string message = std::string("recent-messages originId rejects ") + rejected.name;
        // The origin is a valid "task" every time, so a missing id can only be the result of its
        // own shape.
        const json record =
            normalizeRecentMessage({{"query", "q"}, {"text", "a"}, {"origin", "task"}, {"originId", rejected.id}});
        run.expect([&] { return entryIsAbsent(record, "originId"); }, message);
    }
    {
        const std::string message = "recent-messages empty model is absent, not empty";
        run.expect(
            [&] {
                // An empty string must lead to no key at all, so a reader of the reply can take
                // the presence of the key as meaning there is a model. The temporary record lives
                // until the end of the full expression, long enough for the helper to inspect it.
                return entryIsAbsent(normalizeRecentMessage({{"query", "q"}, {"text", "a"}, {"modelPreference", ""}}),
                                     "modelPreference");
            },
            message);
    }
}
