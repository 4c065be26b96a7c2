// Merge suggestions: rows and sides made from loosely typed answers, side stamps in the local time
// zone (pinned here), suggestion ids, and the list and the three answers against the fake server.

#include <cstdlib>
#include <ctime>

#include "meeting_server_fixture.h"
#include "meetings/sync/meeting_suggestions.h"

namespace {

using nlohmann::json;

// Pins the process's time zone for one test and restores the one before.
class PinnedSuggestionZone {
public:
    // Copies the old value before changing anything, because setenv may invalidate the pointer
    // getenv returned. The tzset call makes the C library read the new zone at once.
    explicit PinnedSuggestionZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~PinnedSuggestionZone() {
        // An empty previous_ means TZ was absent, which is not the same as set to an empty text,
        // so the variable is removed again instead of being written back.
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// The second stamp is 59.999 seconds after the first and keeps the same minute, so seconds are cut
// off and not rounded. The third is 9.5 hours after the first, 19:30 UTC, which at +5:30 is 01:00
// on the next local day. Zero and negative starts count as no time and give two empty texts, not a
// date in 1970.
TEST(SuggestionValues, StampsSidesInTheLocalZone) {
    PinnedSuggestionZone zone("Asia/Kolkata");
    // 2026-08-27 10:00 UTC is 15:30 in Kolkata.
    const std::pair<std::int64_t, std::pair<std::string, std::string>> cases[] = {
        {1787824800000, {"2026-08-27", "15:30"}},
        {1787824859999, {"2026-08-27", "15:30"}},
        {1787859000000, {"2026-08-28", "01:00"}},
        {0, {"", ""}},
        {-5, {"", ""}},
    };
    for (const auto& [start, stamp] : cases) EXPECT_EQ(suggestionSideStamp(start), stamp) << start;
}

// The zone is pinned to UTC because the date of the last side is worked out from its startMs.
TEST(SuggestionValues, SidesNeedAKindAndAnIdAndKeepTheServersTexts) {
    PinnedSuggestionZone zone("UTC");
    EXPECT_FALSE(suggestionSide({{"kind", "g2"}}));
    EXPECT_FALSE(suggestionSide({{"id", "x"}}));
    // An empty kind is refused just like a missing one.
    EXPECT_FALSE(suggestionSide({{"kind", ""}, {"id", "x"}}));
    // The whole object is compared, so a side built from nothing but kind and id must carry these
    // nine keys and no others.
    EXPECT_EQ(*suggestionSide({{"kind", "g2"}, {"id", "meeting_1789_abc"}}),
              (json{{"kind", "g2"}, {"id", "meeting_1789_abc"}, {"resolved", false}, {"title", ""}, {"source", ""},
                    {"recordId", ""}, {"date", ""}, {"time", ""}, {"duration", ""}}));
    // One minute takes the singular, digits sent as text are read as a number, and zero or a
    // negative count gives an empty text instead of "0 minutes".
    const std::pair<json, std::string> durations[] = {
        {1, "1 minute"}, {45, "45 minutes"}, {0, ""}, {"12", "12 minutes"}, {-3, ""}};
    for (const auto& [minutes, text] : durations) {
        EXPECT_EQ((*suggestionSide({{"kind", "g2"}, {"id", "a"}, {"durationMinutes", minutes}}))["duration"], text);
    }
    // A text the server sent wins even when it is empty: duration stays "" although
    // durationMinutes is 30, and time stays "9am" although startMs would give 10:00. Only the
    // date, which was not sent, is filled from startMs.
    const json own = *suggestionSide({{"kind", "fireflies"}, {"id", "ff"}, {"duration", ""}, {"durationMinutes", 30},
                                      {"startMs", 1787824800000}, {"time", "9am"}, {"resolved", true}});
    EXPECT_EQ(own["duration"], "");
    EXPECT_EQ(own["time"], "9am");
    EXPECT_EQ(own["date"], "2026-08-27");
    EXPECT_EQ(own["resolved"], true);
}

TEST(SuggestionValues, RowsCountSpansAndMakeSidesFromTheIds) {
    // A row without an id is dropped, whatever else it holds.
    EXPECT_FALSE(suggestionProjection({{"kind", "merge"}}));
    // The evidence is flattened: K1 and K2 become k1 and k2, and the array of two span objects
    // becomes the number 2. With no inputs and no sides, the id lists and the sides are still
    // present as empty arrays.
    const json split = *suggestionProjection(
        {{"id", "s_1"}, {"kind", "split"}, {"evidence", {{"K1", 0}, {"K2", 0}, {"spans", {json::object(), json::object()}}}}});
    EXPECT_EQ(split, (json{{"id", "s_1"}, {"kind", "split"}, {"suggestionState", "open"}, {"sessionIds", json::array()},
                           {"firefliesIds", json::array()}, {"k1", 0}, {"k2", 0}, {"spans", 2}, {"at", ""},
                           {"decidedAt", ""}, {"sides", json::array()}}));
    // Without sides of its own, the row gets one side per id, the Fireflies ids first and then the
    // sessions in the order sent. They are unresolved, since only the id is known. K1 of 2.7 is
    // cut to 2, and a missing kind reads as "merge".
    const json fromIds = *suggestionProjection(
        {{"id", "s_2"}, {"inputs", {{"sessionIds", {"g_a", "g_b"}}, {"firefliesIds", {"ff_1"}}}}, {"evidence", {{"K1", 2.7}}}});
    // Stops the test here if the count is wrong, because indexing past the end of a const JSON
    // array is undefined.
    ASSERT_EQ(fromIds["sides"].size(), 3u);
    EXPECT_EQ(fromIds["sides"][0]["kind"], "fireflies");
    EXPECT_EQ(fromIds["sides"][1]["id"], "g_a");
    EXPECT_EQ(fromIds["sides"][2]["id"], "g_b");
    EXPECT_EQ(fromIds["sides"][2]["resolved"], false);
    EXPECT_EQ(fromIds["k1"], 2);
    EXPECT_EQ(fromIds["kind"], "merge");
    // One session id, one complete side and one side without a kind go in, and a single side comes
    // out. The ids are therefore not added on top of the sides, and the incomplete side is not
    // counted.
    const json ownSides = *suggestionProjection(
        {{"id", "s_3"}, {"inputs", {{"sessionIds", {"g_a"}}}}, {"sides", {{{"kind", "g2"}, {"id", "x"}}, {{"id", "no kind"}}}}});
    EXPECT_EQ(ownSides["sides"].size(), 1u);
}

// An id is "s_" followed by exactly 16 lowercase hex digits: another prefix, capitals, a short
// tail and a seventeenth digit each fail.
TEST(SuggestionValues, IdsAndDecisionMessages) {
    EXPECT_TRUE(validSuggestionID("s_0123456789abcdef"));
    EXPECT_FALSE(validSuggestionID("a_0123456789abcdef"));
    EXPECT_FALSE(validSuggestionID("s_0123456789ABCDEF"));
    EXPECT_FALSE(validSuggestionID("s_zzz"));
    EXPECT_FALSE(validSuggestionID("s_0123456789abcdef0"));
    EXPECT_EQ(suggestionDecisionMessage("accept"), "Merged");
    EXPECT_EQ(suggestionDecisionMessage("confirm"), "Answer saved");
    EXPECT_EQ(suggestionDecisionMessage("dismiss"), "Marked as different meetings");
}

class MeetingSuggestionCommands : public MeetingServerTest {};

TEST_F(MeetingSuggestionCommands, ListAndAnswerThroughTheMergeRoutes) {
    // The state is matched with its case, so "Open" is refused with the list of accepted words.
    EXPECT_EQ(run({"meeting-suggestions", "--state", "Open"})["message"],
              "--state must be one of open, confirmed, accepted, dismissed, all");
    // The second suggestion has no id and is dropped, so the count below is 1, taken after the
    // projection and not from the raw answer.
    answerOnce("/api/meeting-suggestions", {{"json", {{"suggestions", {{{"id", "s_1"}}, {{"kind", "merge"}}}}}}});
    const json listed = run({"meeting-suggestions", "--state", "all"});
    // Requests are looked up by the bare route, but the recorded path still has its query, which
    // is how the state that was sent can be checked.
    EXPECT_EQ(requestsTo("/api/meeting-suggestions").back()["path"], "/api/meeting-suggestions?state=all");
    EXPECT_EQ(listed["message"], "Suggestions ready");
    EXPECT_EQ(listed["details"]["count"], 1);
    EXPECT_EQ(listed["details"]["routeState"], "ready");
    // When error is a plain text, that text becomes the refusal, and the details hold no list or
    // count.
    answerOnce("/api/meeting-suggestions", {{"status", 500}, {"json", {{"error", "busy"}}}});
    EXPECT_EQ(run({"meeting-suggestions"})["details"], (json{{"routeState", "refused"}, {"refusal", "busy"}}));
    EXPECT_EQ(requestsTo("/api/meeting-suggestions").back()["path"], "/api/meeting-suggestions?state=open");

    const std::string id = "s_0123456789abcdef";
    // The first bad value looks like an option and the second has capital hex digits. Both must
    // get the same message.
    for (const std::string& bad : {std::string("--id"), std::string("s_0123456789ABCDEF")}) {
        EXPECT_EQ(run({"meeting-suggestion-accept", "--id", bad})["message"], "--id must be a suggestion id (s_ plus 16 hex)");
    }
    // The answer names another id on purpose: the reply must report the id that was asked for,
    // while other members such as merged pass through.
    answerOnce("/api/meeting-suggestions/" + id + "/accept", {{"json", {{"id", "other"}, {"merged", true}}}});
    EXPECT_EQ(run({"meeting-suggestion-accept", "--id", id}),
              (json{{"ok", true}, {"message", "Merged"}, {"details", {{"id", id}, {"merged", true}, {"routeState", "ready"}}}}));
    EXPECT_EQ(requestsTo("/api/meeting-suggestions/" + id + "/accept")[0]["body"], "{}");
    // A 404 whose body explains itself is a refusal by a route that exists: the message is shown
    // to the user and the code goes into refusal. Compare the bare 404 below.
    answerOnce("/api/meeting-suggestions/" + id + "/dismiss",
               {{"status", 404}, {"json", {{"error", {{"code", "suggestion_not_found"}, {"message", "That suggestion is gone."}}}}}});
    EXPECT_EQ(run({"meeting-suggestion-dismiss", "--id", id}),
              (json{{"ok", true},
                    {"message", "That suggestion is gone."},
                    {"details", {{"routeState", "refused"}, {"refusal", "suggestion_not_found"}, {"status", 404}, {"id", id}}}}));
    // A 404 with no error body is read as the route itself being absent, so the details name what
    // is needed instead of giving a refusal.
    answerOnce("/api/meeting-suggestions/" + id + "/confirm", {{"status", 404}});
    EXPECT_EQ(run({"meeting-suggestion-confirm", "--id", id})["details"],
              (json{{"routeState", "route_absent"}, {"needs", "6.47.0"}, {"what", "answer a suggestion"}}));
}

}  // namespace
