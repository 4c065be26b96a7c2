// "meetings", "meetings-library", "meetings-library-search" and "meeting-library-detail" as the
// real helper against the fake server: the limits and query each sends, rows projected and
// skipped, empty lists, refused options, and the call's errors passed on.

#include "meeting_server_fixture.h"

namespace {

using nlohmann::json;

// The query member `key` of a logged request path, its percent escapes decoded.
std::string libraryQueryValue(const std::string& path, const std::string& key) {
    const std::string marker = key + "=";
    // The key must follow "?" or "&", so a key that is only the tail of a longer one does not
    // match.
    std::size_t at = path.find("?" + marker);
    if (at == std::string::npos) at = path.find("&" + marker);
    // A marker of its own, so that an absent key can be told from one sent with an empty value.
    if (at == std::string::npos) return "<absent>";
    // The position found is that of the separator, so one more character is skipped before the
    // marker.
    const std::size_t start = at + 1 + marker.size();
    // For the last member find returns npos, and npos minus start is still larger than the rest of
    // the text, so substr takes everything to the end.
    const std::string raw = path.substr(start, path.find('&', start) - start);
    std::string decoded;
    for (std::size_t index = 0; index < raw.size(); ++index) {
        // An escape is decoded only when two characters follow the percent sign; a percent sign
        // nearer the end is copied as it stands.
        if (raw[index] == '%' && index + 2 < raw.size()) {
            // Each escape gives one byte, so a UTF-8 letter is rebuilt from several: %C3%A9
            // becomes the two bytes of "é". The two characters must be hexadecimal, as stoi throws
            // when it finds no digit.
            decoded += static_cast<char>(std::stoi(raw.substr(index + 1, 2), nullptr, 16));
            index += 2;
        } else {
            decoded += raw[index];
        }
    }
    return decoded;
}

class MeetingLibraryCommands : public MeetingServerTest {
protected:
    // The logged path keeps its query, while requestsTo is given the path without it. At least one
    // such request must already have been made.
    std::string lastPath(const std::string& path) const { return requestsTo(path).back()["path"]; }
};

TEST_F(MeetingLibraryCommands, MeetingsAsksForAClampedLimitAndCountsTheRowsItSkips) {
    json meetings = json::array({{{"sessionId", "m1"}, {"title", "Standup"}, {"source", "G2 Glasses"}}});
    // Eleven rows without a session id, one more than the reply will list. Row 0 has no title and
    // row 1 is a merge, so the first two skipped rows cover both special cases.
    for (int index = 0; index < 11; ++index) {
        json skipped{{"date", "2026-08-2" + std::to_string(index % 10)}, {"source", "G2 Glasses"}};
        if (index != 0) skipped["title"] = "Call " + std::to_string(index);
        if (index == 1) skipped["derivedKind"] = "merge";
        meetings.push_back(skipped);
    }
    answerOnce("/api/meetings", {{"json", {{"meetings", meetings}}}});
    const json reply = run({"meetings", "--limit", "500"});
    // A limit above the range is clamped to 50, not refused.
    EXPECT_EQ(lastPath("/api/meetings"), "/api/meetings?limit=50");
    EXPECT_EQ(reply["message"], "Meetings ready");
    const json& details = reply["details"];
    EXPECT_EQ(details["state"], "ready");
    EXPECT_EQ(details["count"], 1);
    EXPECT_EQ(details["skipped"], 11);
    // The count covers all 11 skipped rows while the list stops at 10.
    ASSERT_EQ(details["skippedRows"].size(), 10u);
    EXPECT_EQ(details["skippedRows"][0],
              (json{{"title", "Untitled meeting"}, {"date", "2026-08-20"}, {"source", "G2 Glasses"}, {"isG2", true}}));
    // This row has the same source as the others, so only its derivedKind can have turned isG2
    // off.
    EXPECT_EQ(details["skippedRows"][1]["isG2"], false);
    EXPECT_EQ(details["meetings"][0]["sessionId"], "m1");
    EXPECT_EQ(details["meetings"][0]["librarySource"], "standalone_recordings");

    // An answer without a meetings list, given as often as asked, makes each of the three runs
    // below end in the empty state.
    server.script(json::array({{{"path", "/api/meetings"}, {"json", json::object()}}}));
    // Zero is a number and is clamped up to 1, while "many" is not a number and gives the default
    // of 30.
    const std::pair<Arguments, std::string> limits[] = {
        {{"meetings"}, "/api/meetings?limit=30"},
        {{"meetings", "--limit", "0"}, "/api/meetings?limit=1"},
        {{"meetings", "--limit", "many"}, "/api/meetings?limit=30"},
    };
    for (const auto& [args, path] : limits) {
        const json empty = run(args);
        EXPECT_EQ(lastPath("/api/meetings"), path);
        EXPECT_EQ(empty["message"], "No reviewable meetings");
        EXPECT_EQ(empty["details"]["state"], "empty");
    }
}

TEST_F(MeetingLibraryCommands, LibraryScopesItsLimitByMonthOrDayAndSendsANonASCIIDomainIntact) {
    struct Case {
        Arguments args;
        std::string path;
    };
    // A month or day raises the highest limit to 200, and a month given alone also raises the
    // default to 200. An unreadable limit gives 50 even with a month. In the last row --month is
    // followed by a flag, so neither option has a value and the query is the unscoped one.
    const Case cases[] = {
        {{"meetings-library", "--month", "2026-08"}, "/api/meetings?limit=200&domain=all&month=2026-08"},
        {{"meetings-library"}, "/api/meetings?limit=50&domain=all"},
        {{"meetings-library", "--day", "2026-08-27", "--limit", "900"}, "/api/meetings?limit=200&domain=all&day=2026-08-27"},
        {{"meetings-library", "--month", "2026-08", "--limit", "x"}, "/api/meetings?limit=50&domain=all&month=2026-08"},
        {{"meetings-library", "--month", "--day"}, "/api/meetings?limit=50&domain=all"},
    };
    for (const Case& item : cases) {
        // Only the request sent matters here, so the reply is not looked at.
        run(item.args);
        EXPECT_EQ(lastPath("/api/meetings"), item.path);
    }
    // The ampersand would end the value early if it went out unescaped. The value is compared
    // after decoding, so the test depends on what arrives and not on how it was escaped.
    run({"meetings-library", "--domain", "Café & Co", "--month", "2026-08"});
    EXPECT_EQ(libraryQueryValue(lastPath("/api/meetings"), "domain"), "Café & Co");
}

TEST_F(MeetingLibraryCommands, LibraryKeepsRowsWithoutASessionAndDropsThoseWithoutAFile) {
    const json day{{"date", "2026-08-27"}, {"count", 2}};
    // The first row has a file but no session id and is kept; the second has no filename and is
    // dropped. The record id is built from domain, month and filename, so a row without a file
    // could not be named.
    answerOnce("/api/meetings",
               {{"json",
                 {{"meetings", {{{"filename", "a.md"}, {"month", "2026-08"}, {"domain", "work"}}, {{"month", "2026-08"}}}},
                  {"months", {"2026-08", "2026-07"}},
                  {"days", {day}}}}});
    const json reply = run({"meetings-library", "--month", "2026-08"});
    EXPECT_EQ(reply["message"], "Meeting library ready");
    EXPECT_EQ(reply["details"]["count"], 1);
    EXPECT_EQ(reply["details"]["meetings"][0]["recordId"], "work:2026-08:a.md");
    EXPECT_EQ(reply["details"]["months"], json({"2026-08", "2026-07"}));
    EXPECT_EQ(reply["details"]["days"], json::array({day}));

    // Each list has a wrong shape: a string, an array with one number in it, and an array of a
    // number. One bad entry empties the whole months list, so "2026-08" is not kept on its own.
    answerOnce("/api/meetings", {{"json", {{"meetings", "none"}, {"months", {"2026-08", 7}}, {"days", {1}}}}});
    const json empty = run({"meetings-library"});
    EXPECT_EQ(empty["message"], "No meetings in this range");
    EXPECT_EQ(empty["details"], (json{{"state", "empty"}, {"meetings", json::array()}, {"months", json::array()},
                                      {"days", json::array()}, {"count", 0}}));
}

TEST_F(MeetingLibraryCommands, SearchTrimsItsQueryAndFillsMissingCounts) {
    // Three characters as typed, but one after trimming, so the length is checked on the trimmed
    // text. A missing query and one without a value get the same refusal.
    EXPECT_EQ(run({"meetings-library-search", "--query", " a "})["message"], "--query must be at least 2 characters");
    EXPECT_EQ(run({"meetings-library-search"})["message"], "--query must be at least 2 characters");
    EXPECT_EQ(run({"meetings-library-search", "--query"})["message"], "--query must be at least 2 characters");
    EXPECT_TRUE(requestsTo("/api/meetings/search").empty());

    // The second hit has no filename and is dropped. The keyword count is left out of the answer,
    // and the reply fills it with 1, which matches the hits kept and not the two sent.
    answerOnce("/api/meetings/search",
               {{"json",
                 {{"hits",
                   {{{"filename", "a.md"}, {"month", "2026-08"}, {"keywordScore", 0.2}, {"semanticScore", 0.6}},
                    {{"snippet", "no file"}}}},
                  {"semanticCount", 1}}}});
    // Trimming also removes the newline, 70 is clamped to 50, and the slash in the domain is
    // escaped so that it stays inside the query value.
    const json reply = run({"meetings-library-search", "--query", " ab\n", "--limit", "70", "--domain", "a/b"});
    EXPECT_EQ(lastPath("/api/meetings/search"), "/api/meetings/search?q=ab&limit=50&domain=a%2Fb");
    EXPECT_EQ(reply["message"], "Meeting lookup ready");
    const json& details = reply["details"];
    EXPECT_EQ(details["count"], 1);
    EXPECT_EQ(details["keywordCount"], 1);
    EXPECT_EQ(details["semanticCount"], 1);
    EXPECT_EQ(details["semanticAvailable"], false);
    EXPECT_EQ(details["semanticReason"], "");
    // The keyword score is 0.2 and the semantic score 0.6, and the reply carries a single score,
    // here the larger one.
    EXPECT_EQ(details["hits"][0]["score"], 0.6);

    answerOnce("/api/meetings/search", {{"json", json::object()}});
    const json empty = run({"meetings-library-search", "--query", "zz"});
    // The defaults of a search: a limit of 20 and all domains.
    EXPECT_EQ(lastPath("/api/meetings/search"), "/api/meetings/search?q=zz&limit=20&domain=all");
    EXPECT_EQ(empty["message"], "No matching meetings");
    EXPECT_EQ(empty["details"]["state"], "empty");
}

TEST_F(MeetingLibraryCommands, DetailNeedsItsThreeOptionsAndPassesTheAnswerOn) {
    // The month is absent, empty, or followed directly by another flag. The three count alike as
    // missing, and --filename is not taken as the month.
    const Arguments refused[] = {
        {"meeting-library-detail", "--domain", "work", "--filename", "a.md"},
        {"meeting-library-detail", "--domain", "work", "--month", "", "--filename", "a.md"},
        {"meeting-library-detail", "--domain", "work", "--month", "--filename", "a.md"},
    };
    for (const Arguments& args : refused) {
        EXPECT_EQ(run(args)["message"], "--domain, --month, and --filename are required");
    }
    EXPECT_TRUE(requestsTo("/api/meetings/detail").empty());

    // The reply must carry the server's object unchanged, including members the helper has no use
    // for in its message.
    const json meeting{{"title", "Standup"}, {"transcript", "…"}, {"mutable", false}};
    answerOnce("/api/meetings/detail", {{"json", meeting}});
    const json reply = run({"meeting-library-detail", "--domain", "work", "--month", "2026-08", "--filename", "a b.md"});
    // The space is sent as %20, not as a plus sign.
    EXPECT_EQ(lastPath("/api/meetings/detail"), "/api/meetings/detail?domain=work&month=2026-08&filename=a%20b.md");
    EXPECT_EQ(reply["message"], "Meeting ready");
    EXPECT_EQ(reply["details"], meeting);
}

TEST_F(MeetingLibraryCommands, CallErrorsPassOnAsFailures) {
    // A 403 has its own fixed text and hides the server's message. Other error statuses use the
    // server's text when it is a string, so the number 5 falls back to the status line. A
    // successful status whose body is not a JSON object is reported as a stopped server.
    const std::pair<json, std::string> cases[] = {
        {{{"status", 403}, {"json", {{"message", "nope"}}}}, "Unauthorized"},
        {{{"status", 404}, {"json", {{"error", "no library"}}}}, "no library"},
        {{{"status", 404}, {"json", json::object()}}, "Request failed (404)"},
        {{{"status", 500}, {"json", {{"message", 5}}}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Server stopped"},
        {{{"body", "not json"}}, "Server stopped"},
    };
    for (const auto& [answer, message] : cases) {
        answerOnce("/api/meetings", answer);
        const json reply = run({"meetings"});
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["message"], message) << answer.dump();
        EXPECT_EQ(reply["details"], json::object());
    }
    // The health path is asked before the meetings path, so a failing health answer must end the
    // command there.
    server.script(json::array({{{"path", "/api/health"}, {"status", 503}}}));
    EXPECT_EQ(run({"meetings"})["message"], "Server stopped");
    // One request for each case above and none for the run with the failed health check.
    EXPECT_EQ(requestsTo("/api/meetings").size(), std::size(cases));
}

}  // namespace
