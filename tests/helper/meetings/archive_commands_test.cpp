// "archive-dates", "archive-search", "archive-day" and "archive-chat" as the real helper against
// the fake server: the update hint on a server without the archive, option refusals before any
// call, the query's encoding, cleaned snippets, the day's rows with their matches and one chat's
// messages.

#include "meeting_server_fixture.h"

namespace {

using nlohmann::json;

// Runs the four archive commands through run() and compares their JSON replies, along with the
// requests the fake server recorded. A test queues the answer for a path with answerOnce before it
// starts the command, because the helper makes its call inside run(). archive-dates is given two
// answers, since it probes the search route first and then asks for the list; the other commands
// get one per run. Option refusals are proven by an empty request log, so those checks come before
// the first answered call of their test.
class ArchiveCommands : public MeetingServerTest {
protected:
    void answerProbe(json answer) const { answerOnce("/api/archive/search", std::move(answer)); }
};

TEST_F(ArchiveCommands, DatesListTheDaysUnlessTheProbeFindsNoArchiveRoute) {
    const json day{{"date", "2026-08-30"}, {"summary", "s"}, {"chatCount", 2}, {"exchangeCount", 9}};
    // A probe that fails with 500 does not show that the route is missing, so the command still
    // goes on to ask for the list.
    answerProbe({{"status", 500}});
    answerOnce("/api/archive", {{"json", {{"archives", {day}}}}});
    const json ready = run({"archive-dates"});
    EXPECT_EQ(ready["message"], "1 archived day(s)");
    EXPECT_EQ(ready["details"], (json{{"state", "ready"}, {"days", {day}}}));
    EXPECT_EQ(requestsTo("/api/archive/search").back()["path"], "/api/archive/search?q=__kiv_probe__&limit=1");

    // A list body without archives reads as zero days. The state stays ready, which keeps a server
    // with nothing stored apart from one that lacks the route.
    answerProbe({{"json", {{"hits", json::array()}}}});
    answerOnce("/api/archive", {{"json", json::object()}});
    EXPECT_EQ(run({"archive-dates"}), (json{{"ok", true}, {"message", "No archived days yet."},
                                            {"details", {{"state", "ready"}, {"days", json::array()}}}}));

    // The day route is /api/archive/ plus a date, so a server without search can take the word
    // search for a date and answer 400 "Invalid date". That status and text together are read as a
    // missing route. The count taken beforehand shows that no list request follows; the probe goes
    // to another path and does not add to it.
    const std::size_t listCalls = requestsTo("/api/archive").size();
    answerProbe({{"status", 400}, {"json", {{"error", "Invalid date"}}}});
    const json absent = run({"archive-dates"});
    EXPECT_EQ(absent["message"], "Update the Kiv server to browse the archive.");
    EXPECT_EQ(absent["details"], (json{{"state", "route_absent"}, {"days", json::array()}}));
    EXPECT_EQ(requestsTo("/api/archive").size(), listCalls);

    // A 500 is reported by its number and the server's error text is left out. An array sent with
    // status 200 fails as well, since the list has to arrive inside an object.
    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"error", "disk"}}}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Request failed (200)"},
        {{{"status", 403}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        // The probe's 401 must not settle the reply. The list is still requested, and its own
        // answer gives the message, as the 500 and 200 rows show.
        answerProbe({{"status", 401}});
        answerOnce("/api/archive", answer);
        EXPECT_EQ(run({"archive-dates"})["message"], message) << answer.dump();
    }
}

TEST_F(ArchiveCommands, SearchRefusesUnusableOptionsBeforeCallingTheServer) {
    const std::pair<Arguments, std::string> cases[] = {
        {{"archive-search"}, "Type at least two characters to search."},
        {{"archive-search", "--q", "a"}, "Type at least two characters to search."},
        {{"archive-search", "--q", " e\u0301 \n"}, "Type at least two characters to search."},
        {{"archive-search", "--q"}, "Type at least two characters to search."},
        {{"archive-search", "--q", "ab", "--from", "2026-8-30"}, "Pass --from as YYYY-MM-DD."},
        {{"archive-search", "--q", "ab", "--from", ""}, "Pass --from as YYYY-MM-DD."},
        {{"archive-search", "--q", "ab", "--from", "--to", "2026-08-30"}, "Pass --from as YYYY-MM-DD."},
        {{"archive-search", "--q", "ab", "--to", "2026-08-30&x=1"}, "Pass --to as YYYY-MM-DD."},
        {{"archive-search", "--q", "ab", "--limit", "0"}, "Pass --limit as a positive whole number."},
        {{"archive-search", "--q", "ab", "--limit", "+5"}, "Pass --limit as a positive whole number."},
        {{"archive-search", "--q", "ab", "--limit", "5&q=x"}, "Pass --limit as a positive whole number."},
        {{"archive-search", "--q", "ab", "--limit", "٥"}, "Pass --limit as a positive whole number."},
        {{"archive-search", "--q", "ab", "--limit"}, "Pass --limit as a positive whole number."},
    };
    for (const auto& [args, message] : cases) {
        const json reply = run(args);
        // The whole reply is compared, so a refusal must carry an empty details object and no
        // state.
        EXPECT_EQ(reply, (json{{"ok", false}, {"message", message}, {"details", json::object()}})) << args.back();
    }
    // Checked once after the loop: a single request from one of the cases would be enough to fail
    // it.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ArchiveCommands, SearchEncodesTheUntrimmedQueryAndAppendsOnlyTheGivenBounds) {
    // Trimming serves the length check alone, so the spaces around "ab" are sent as %20. A plus
    // becomes %2B, because a bare one may be decoded as a space. Parameters go out as q, from, to,
    // limit whatever the order on the command line, and "007" is sent as the number 7. 2026-13-45
    // passes because the form is checked, not the calendar. The byte 0xFF cannot occur in UTF-8
    // and is replaced by U+FFFD, encoded as %EF%BF%BD.
    const std::pair<Arguments, std::string> cases[] = {
        {{"archive-search", "--q", "  ab "}, "/api/archive/search?q=%20%20ab%20"},
        {{"archive-search", "--q", "café"}, "/api/archive/search?q=caf%C3%A9"},
        {{"archive-search", "--q", "a+b&c", "--from", "2026-08-01"}, "/api/archive/search?q=a%2Bb%26c&from=2026-08-01"},
        {{"archive-search", "--limit", "007", "--to", "2026-13-45", "--q", "ab", "--from", "2026-01-01"},
         "/api/archive/search?q=ab&from=2026-01-01&to=2026-13-45&limit=7"},
        {{"archive-search", "--q", "a\xff&b"}, "/api/archive/search?q=a%EF%BF%BD%26b"},
    };
    for (const auto& [args, path] : cases) {
        answerOnce("/api/archive/search", {{"json", json::object()}});
        EXPECT_EQ(run(args)["ok"], true);
        EXPECT_EQ(requestsTo("/api/archive/search").back()["path"], path);
    }
}

TEST_F(ArchiveCommands, SearchCleansSnippetsAndReadsRefusalsByStatus) {
    // The first hit loses the stored JSON around its prose, and "{" disappears from the list
    // because nothing is left of it after cleaning. The second hit keeps an empty list for the
    // same reason, and no matches field is made up for it. The third list holds a number, so it is
    // passed on whole, braces included.
    const json hits = json::array({
        {{"date", "2026-08-30"}, {"matches", 2}, {"snippets", {R"({"role": "user", "content": "the stroller")", "{", "see [it]"}}},
        {{"date", "2026-08-29"}, {"snippets", {"\\n"}}},
        {{"date", "2026-08-28"}, {"snippets", {"keep {this}", 3}}},
    });
    answerOnce("/api/archive/search",
               {{"json", {{"hits", hits}, {"truncated", true}, {"scannedDays", 40}, {"elapsedMs", 12}}}});
    const json ready = run({"archive-search", "--q", "stroller"});
    // The number counts hits, one per day, and not the matches inside them: the first hit alone
    // reports 2.
    EXPECT_EQ(ready["message"], "3 day(s) matched");
    EXPECT_EQ(ready["details"],
              (json{{"state", "ready"},
                    {"hits",
                     {{{"date", "2026-08-30"}, {"matches", 2}, {"snippets", {"the stroller", "see it"}}},
                      {{"date", "2026-08-29"}, {"snippets", json::array()}},
                      {{"date", "2026-08-28"}, {"snippets", {"keep {this}", 3}}}}},
                    {"truncated", true},
                    {"scannedDays", 40},
                    {"elapsedMs", 12}}));

    // Fields of the wrong type fall back one by one instead of failing the reply: the text "none"
    // gives no hits, "yes" gives false, and 1.5 gives 0 because a whole number is needed. The
    // absent elapsedMs becomes 0 too.
    answerOnce("/api/archive/search", {{"json", {{"hits", "none"}, {"truncated", "yes"}, {"scannedDays", 1.5}}}});
    EXPECT_EQ(run({"archive-search", "--q", "ab"}),
              (json{{"ok", true}, {"message", "No matches."},
                    {"details", {{"state", "ready"}, {"hits", json::array()}, {"truncated", false},
                                 {"scannedDays", 0}, {"elapsedMs", 0}}}}));

    // A 400 has two readings. With "Invalid date" it means the search route is missing, as a 404
    // does; with another text the server has refused the query, and that text reaches the user.
    const std::pair<json, json> outcomes[] = {
        {{{"status", 404}}, "Update the Kiv server to search the archive."},
        {{{"status", 400}, {"json", {{"error", "Invalid date"}}}}, "Update the Kiv server to search the archive."},
        {{{"status", 400}, {"json", {{"error", "Query too long"}}}}, "Query too long"},
        {{{"status", 500}, {"body", ""}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Request failed (200)"},
        {{{"status", 401}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : outcomes) {
        answerOnce("/api/archive/search", answer);
        const json reply = run({"archive-search", "--q", "ab"});
        EXPECT_EQ(reply["message"], message) << answer.dump();
        // The details are compared when the reply is ok, where they must name the absent route; a
        // failed reply is held to its message.
        if (reply["ok"] == true) {
            EXPECT_EQ(reply["details"], (json{{"state", "route_absent"}, {"hits", json::array()}}));
        }
    }
}

TEST_F(ArchiveCommands, DayRowsCarryTopicsAndMatchesOnlyForAQuery) {
    // For the query "stroller" the first exchange counts 2 and the assistant's counts 1, which
    // makes the 3 matches expected below. The numeric content is skipped by the matching but still
    // counts as an exchange. In the topic, stroller and warranty both occur twice in user text, so
    // the one seen first leads.
    const json exchanges = json::array({{{"role", "user"}, {"content", "The stroller warranty and the stroller"}},
                                        {{"role", "assistant"}, {"content", "Stroller noted."}},
                                        {{"role", "user"}, {"content", 7}},
                                        {{"role", "user"}, {"content", "Warranty card"}},
                                        {{"role", "user"}, {"content", "done"}}});
    // The first chat keeps its own exchangeCount of 9 although five exchanges are present; the
    // second has none and gets 5. Its numeric summary turns into an empty string. The third has no
    // usable exchanges and still gets a row, so that index stays the chat's position in the
    // server's list.
    const json chats = json::array({
        {{"summary", "Stroller"}, {"exchangeCount", 9}, {"startedAt", nullptr}, {"exchanges", exchanges}},
        {{"exchanges", exchanges}, {"summary", 4}},
        {{"exchanges", "x"}},
    });
    answerOnce("/api/archive/2026-08-30", {{"json", {{"chats", chats}}}});
    // The query is trimmed and matched without regard to case, yet echoed back in the case it was
    // typed.
    const json withQuery = run({"archive-day", "--date", "2026-08-30", "--q", " STROLLER\n"});
    EXPECT_EQ(withQuery["message"], "Archive for 2026-08-30");
    const json firstRow{{"index", 0}, {"summary", "Stroller"}, {"exchangeCount", 9}, {"startedAt", nullptr},
                        {"topic", "stroller · warranty · card"}, {"matches", 3},
                        {"snippet", "The stroller warranty and the stroller"}};
    EXPECT_EQ(withQuery["details"]["chats"][0], firstRow);
    EXPECT_EQ(withQuery["details"]["chats"][1]["summary"], "");
    EXPECT_EQ(withQuery["details"]["chats"][1]["exchangeCount"], 5);
    EXPECT_FALSE(withQuery["details"]["chats"][1].contains("startedAt"));
    EXPECT_EQ(withQuery["details"]["chats"][2],
              (json{{"index", 2}, {"summary", ""}, {"exchangeCount", 0}, {"topic", ""}, {"matches", 0}, {"snippet", ""}}));
    EXPECT_EQ(withQuery["details"]["query"], "STROLLER");
    EXPECT_EQ(withQuery["details"]["matchingChats"], 2);
    EXPECT_EQ(withQuery["details"]["date"], "2026-08-30");

    answerOnce("/api/archive/2026-08-30", {{"json", {{"chats", chats}}}});
    // A blank query is accepted here, unlike in archive-search. The rows then leave out matches
    // and snippet, whereas a real query without a match gives 0 and an empty string.
    const json blank = run({"archive-day", "--date", "2026-08-30", "--q", "   "});
    EXPECT_EQ(blank["details"]["query"], "");
    EXPECT_EQ(blank["details"]["matchingChats"], 0);
    EXPECT_FALSE(blank["details"]["chats"][0].contains("matches"));
    EXPECT_FALSE(blank["details"]["chats"][0].contains("snippet"));
}

TEST_F(ArchiveCommands, DayRefusesABadDateAndReadsTheAnswerByStatus) {
    // The date becomes part of the request path, so "2026-08-30/chats" would address a different
    // route if it got through.
    for (const std::string date : {"2026-8-30", "30-08-2026", "2026-08-30/chats"}) {
        EXPECT_EQ(run({"archive-day", "--date", date})["message"], "Pass --date as YYYY-MM-DD.") << date;
    }
    EXPECT_EQ(run({"archive-day"})["message"], "Pass --date as YYYY-MM-DD.");
    EXPECT_TRUE(server.requests().empty());

    // Whether a well-formed date exists is left to the server. Its 404 is an ordinary outcome with
    // ok true and state absent.
    answerOnce("/api/archive/2026-13-45", {{"status", 404}});
    EXPECT_EQ(run({"archive-day", "--date", "2026-13-45"}),
              (json{{"ok", true}, {"message", "No archive for 2026-13-45."},
                    {"details", {{"state", "absent"}, {"chats", json::array()}}}}));
    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"error", "disk"}}}}, "Request failed (500)"},
        {{{"body", "not json"}}, "Request failed (200)"},
        {{{"status", 403}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/archive/2026-08-30", answer);
        EXPECT_EQ(run({"archive-day", "--date", "2026-08-30"})["message"], message) << answer.dump();
    }
    // An object without chats is a ready day with zero rows, distinct from the absent state that a
    // 404 gives.
    answerOnce("/api/archive/2026-08-30", {{"json", json::object()}});
    EXPECT_EQ(run({"archive-day", "--date", "2026-08-30"})["details"],
              (json{{"state", "ready"}, {"date", "2026-08-30"}, {"chats", json::array()}, {"query", ""},
                    {"matchingChats", 0}}));
}

TEST_F(ArchiveCommands, ChatRefusesUnusableOptionsBeforeCallingTheServer) {
    // The date is checked first: with both options missing, the --date message is the one
    // returned. The index goes into the path as well, so "1/../2" has to be refused as a whole and
    // not read as 1.
    const std::pair<Arguments, std::string> cases[] = {
        {{"archive-chat"}, "Pass --date as YYYY-MM-DD."},
        {{"archive-chat", "--date", "30-08-2026", "--index", "1"}, "Pass --date as YYYY-MM-DD."},
        {{"archive-chat", "--date", "2026-08-30/x", "--index", "1"}, "Pass --date as YYYY-MM-DD."},
        {{"archive-chat", "--date", "2026-08-30"}, "Pass --index as a non-negative integer."},
        {{"archive-chat", "--date", "2026-08-30", "--index", "-1"}, "Pass --index as a non-negative integer."},
        {{"archive-chat", "--date", "2026-08-30", "--index", "two"}, "Pass --index as a non-negative integer."},
        {{"archive-chat", "--date", "2026-08-30", "--index", "1/../2"}, "Pass --index as a non-negative integer."},
        {{"archive-chat", "--date", "2026-08-30", "--index", ""}, "Pass --index as a non-negative integer."},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(run(args), (json{{"ok", false}, {"message", message}, {"details", json::object()}})) << args.back();
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ArchiveCommands, ChatPassesTheServersMessagesOnAndReadsAGoneChatAsAbsent) {
    // Messages are handed on unchanged: the extra field x survives, and the second message is not
    // filled up with the fields it lacks.
    const json messages = json::array({{{"no", 1}, {"query", "hi"}, {"text", "hello"}, {"timestamp", 5}, {"x", true}},
                                       {{"no", 2}}});
    answerOnce("/api/archive/2026-08-30/chats/2/messages", {{"json", {{"messages", messages}}}});
    // The index is parsed to a number before the path is built, so "+2" requests chat 2. --limit
    // refuses such a sign.
    EXPECT_EQ(run({"archive-chat", "--date", "2026-08-30", "--index", "+2"}),
              (json{{"ok", true}, {"message", "Chat 2 for 2026-08-30"},
                    {"details", {{"state", "ready"}, {"date", "2026-08-30"}, {"index", 2}, {"messages", messages}}}}));

    // One entry that is not an object empties the whole list, so the valid first message is
    // dropped along with "two". A missing or non-array list gives the same result, and the state
    // stays ready.
    for (const json& body : {json::object(), json{{"messages", {{{"no", 1}}, "two"}}}, json{{"messages", "none"}}}) {
        answerOnce("/api/archive/2026-08-30/chats/3/messages", {{"json", body}});
        EXPECT_EQ(run({"archive-chat", "--index", "03", "--date", "2026-08-30"})["details"],
                  (json{{"state", "ready"}, {"date", "2026-08-30"}, {"index", 3}, {"messages", json::array()}}))
            << body.dump();
    }

    // Index 0 is the first valid position and must not be mistaken for a missing option.
    answerOnce("/api/archive/2026-08-30/chats/0/messages", {{"status", 404}});
    EXPECT_EQ(run({"archive-chat", "--date", "2026-08-30", "--index", "0"}),
              (json{{"ok", true}, {"message", "That chat is no longer in the archive."},
                    {"details", {{"state", "absent"}, {"messages", json::array()}}}}));

    // The status is judged before the body: a 500 fails even though it carries a well-formed
    // messages list.
    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"messages", json::array()}}}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Request failed (200)"},
        {{{"status", 401}}, "Unauthorized"},
        {{{"status", 403}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/archive/2026-08-30/chats/1/messages", answer);
        EXPECT_EQ(run({"archive-chat", "--date", "2026-08-30", "--index", "1"})["message"], message) << answer.dump();
    }
    // The last request in the loop was refused with 403, but it must have carried the token all
    // the same.
    EXPECT_EQ(requestsTo("/api/archive/2026-08-30/chats/1/messages").back()["headers"]["x-kiv-token"], kMeetingToken);
}

}  // namespace
