// The learning commands run as the real helper against the fake server: modes, option checks and
// clamps, the replies built from loosely typed answers, and the decision's route and body.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

// Runs the learning commands against scripted replies and checks both directions: which route,
// query and body the helper sends, and how it fills gaps in what comes back. The same
// `context-learning` command reads a single event, the review queue or the feed, depending on
// `--id` and `--to-review`. Limits on numbers and notes are applied quietly, while malformed ids
// and decisions are refused before a request leaves. Fields missing from a reply appear in
// `details` as null or as an empty object, so a caller finds the same keys either way.
class LearningCommands : public ContextBridgeTest {};

const char* const kLearningEventID = "evt_0123456789abcdef";

}  // namespace

TEST_F(LearningCommands, EventIDsAreCheckedUntrimmedBeforeAnyRequest) {
    answer("/api/context/learning/evt_0123456789abcdef", {{"json", {{"id", kLearningEventID}}}});
    // A non-empty `--id` takes precedence over `--to-review`: the single event's route is asked,
    // not the queue's.
    const json one = run({"context-learning", "--id", kLearningEventID, "--to-review"});
    EXPECT_EQ(one["message"], "Learning event");
    EXPECT_EQ(one["details"], (json{{"id", kLearningEventID}}));
    const std::string sentence = "--id must be a learning event id (evt_ plus 16 hex characters)";
    // The id goes into the URL path, so its form is strict: lower-case hex only, exactly 16 digits
    // (15 and 17 both fail), and no trimming of the trailing blank. The last two values would
    // otherwise change which route is asked.
    for (const char* id : {"evt_0123456789ABCDEF", "evt_0123456789abcde", "evt_0123456789abcdef0",
                           "evt_0123456789abcdef ", "..", "evt_../../status"}) {
        EXPECT_EQ(run({"context-learning", "--id", id})["message"], sentence) << id;
    }
    // Only the valid id above reached the server; the refused ones added nothing to the log.
    EXPECT_EQ(routeRequests().size(), 1u) << routeRequests();
    // This error code tells a deleted event from a server that lacks the route, which would call
    // for an update instead.
    answer("/api/context/learning/evt_0123456789abcdef",
           {{"status", 404}, {"json", {{"error", "learning_event_not_found"}}}});
    EXPECT_EQ(run({"context-learning", "--id", kLearningEventID})["message"],
              "That learning event is no longer there.");
}

TEST_F(LearningCommands, TheQueueCountsForReviewAndNamesItsOwnVersion) {
    answer("/api/context/learning/review", {{"json", {{"events", json::array({{{"id", "e"}}})}, {"total", 12}}}});
    // An empty `--id` counts as not given, so the queue is read. Its limit of 75 is sent
    // unchanged, whereas the feed cuts the same number to 50.
    const json queue = run({"context-learning", "--id", "", "--to-review", "--limit", "75"});
    EXPECT_EQ(queue["message"], "1 to review");
    // The message counts the events in the reply (1), while `reviewCount` repeats the server's
    // `total` (12), which may be larger than the page shown.
    EXPECT_EQ(queue["details"], (json{{"state", "ready"}, {"events", json::array({{{"id", "e"}}})}, {"shown", 1},
                                      {"total", 12}, {"reviewCount", 12}, {"coverage", json::object()}}));
    EXPECT_EQ(requestsTo("/api/context/learning/review").back()["path"], "/api/context/learning/review?limit=75");
    answer("/api/context/learning/review", {{"json", json::object()}});
    const json empty = run({"context-learning", "--to-review"});
    EXPECT_EQ(empty["message"], "Nothing to review");
    // An unknown total stays null and is not turned into 0, which would claim that the server had
    // counted.
    EXPECT_EQ(empty["details"]["total"], nullptr);
    EXPECT_EQ(empty["details"]["reviewCount"], nullptr);
    answer("/api/context/learning/review", {{"status", 404}});
    EXPECT_EQ(run({"context-learning", "--to-review"})["message"],
              "Update the managed server to 6.44.6 or newer to see recent learning and knowledge.");
}

TEST_F(LearningCommands, TheFeedClampsItsWindowAndSendsOnlyUsableCursorParts) {
    answer("/api/context/learning", {{"json", {{"events", json::array({{{"id", "a"}}, {{"id", "b"}}})}}}});
    // Days of 0 are raised to 1 and the limit of 75 is cut to 50. The malformed event id is
    // dropped without an error while the timestamp beside it is still sent. The kind is
    // percent-encoded byte by byte: the slash becomes %2F and the two UTF-8 bytes of the accented
    // letter become %C3%A9.
    const json feed = run({"context-learning", "--days", "0", "--limit", "75", "--kind", "fact/é", "--since-ts",
                           "2026-01-01T00:00:00Z", "--since-event-id", "evt_nothex"});
    EXPECT_EQ(feed["message"], "2 shown");
    EXPECT_EQ(feed["details"]["days"], 1);
    EXPECT_EQ(feed["details"]["nextCursor"], nullptr);
    EXPECT_EQ(feed["details"]["coverage"], json::object());
    EXPECT_EQ(feed["details"]["total"], nullptr);
    EXPECT_EQ(requestsTo("/api/context/learning").back()["path"],
              "/api/context/learning?days=1&limit=50&kind=fact%2F%C3%A9&since_ts=2026-01-01T00%3A00%3A00Z");
    // 3650 days is the upper end of the window, and 50 is also the limit sent when none is given.
    run({"context-learning", "--days", "99999", "--since-event-id", kLearningEventID});
    EXPECT_EQ(requestsTo("/api/context/learning").back()["path"],
              "/api/context/learning?days=3650&limit=50&since_event_id=evt_0123456789abcdef");
    // The cursor is handed on as the server wrote it, even if the page holds no events.
    answer("/api/context/learning", {{"json", {{"events", json::array()}, {"next_cursor", {{"ts", "x"}}}}}});
    const json none = run({"context-learning"});
    EXPECT_EQ(none["message"], "No learning yet");
    EXPECT_EQ(none["details"]["nextCursor"], (json{{"ts", "x"}}));
    answer("/api/context/learning/status", {{"json", {{"needs_you", {{"count", 2}}}}}});
    const json status = run({"context-learning-status"});
    EXPECT_EQ(status["message"], "Learning status");
    EXPECT_EQ(status["details"], (json{{"needs_you", {{"count", 2}}}}));
}

TEST_F(LearningCommands, ADecisionPostsTheTrimmedLessonAndACutNote) {
    answer("/api/context/learning/lesson-7/review", {{"json", {{"ok", true}}}});
    // The lesson id is trimmed before it enters the path, and a note over 400 characters is cut to
    // 400 where an id over its limit would be refused.
    const json dismissed = run({"context-learning-decide", "--id", "  lesson-7 ", "--decision", "dismissed",
                                "--note", std::string(1000, 'n')});
    EXPECT_EQ(dismissed["message"], "Proposal dismissed");
    EXPECT_EQ(dismissed["details"], (json{{"ok", true}}));
    const json sent = requestsTo("/api/context/learning/lesson-7/review");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "POST");
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()),
              (json{{"decision", "dismissed"}, {"note", std::string(400, 'n')}}));
    // A 200 without a scripted body is enough: the message comes from the decision that was sent.
    answer("/api/context/learning/lesson-7/review", {{"status", 200}});
    EXPECT_EQ(run({"context-learning-decide", "--id", "lesson-7", "--decision", "reopened"})["message"],
              "Proposal restored");
    answer("/api/context/learning/lesson-7/review", {{"status", 404}});
    EXPECT_EQ(
        run({"context-learning-decide", "--id", "lesson-7", "--decision", "reopened"})["message"],
        "Update the managed server to 6.44.7 or newer for this (/api/context/learning/lesson-7/review is not there).");
    // Exact decision words, no control characters such as the tab, at most 200 characters, and an
    // id that must be present. " .. " is trimmed before the dot check; a dot segment would point
    // the URL at another path.
    const std::pair<Arguments, std::string> refused[] = {
        {{"--id", "lesson-7", "--decision", "DISMISSED"}, "--decision must be dismissed or reopened"},
        {{"--id", "a\tb", "--decision", "dismissed"}, "--id must be a lesson id of at most 200 characters"},
        {{"--id", std::string(201, 'x'), "--decision", "dismissed"},
         "--id must be a lesson id of at most 200 characters"},
        {{"--decision", "dismissed"}, "--id must be a lesson id of at most 200 characters"},
        {{"--id", " .. ", "--decision", "dismissed"}, "The value of --id cannot be \".\" or \"..\"."},
    };
    const auto before = routeRequests().size();
    for (const auto& [options, sentence] : refused) {
        Arguments args{"context-learning-decide"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args)["message"], sentence);
    }
    EXPECT_EQ(routeRequests().size(), before);
}
