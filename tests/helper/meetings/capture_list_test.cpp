// Unsaved and stranded captures: rows of fixed keys from the server's loosely typed list, what
// counts as recoverable, and "meeting-orphans" against the fake server.

#include "meeting_server_fixture.h"
#include "json/reply_members.h"
#include "meetings/capture/capture_list.h"

namespace {

using nlohmann::json;

// Pins how loosely typed list elements become rows with fixed keys, which of them count as
// recoverable, and how both results feed the reply. The value tests call the projections and list
// readers directly on literal JSON. The reply test passes in a whole list, so the same defaults
// and filters reappear in its rows, counts and message. The fixture tests run "meeting-orphans"
// against the fake server, whose answer must be queued before the command runs.
TEST(CaptureListValues, RowsNeedASessionIdAndFillTheirDefaults) {
    EXPECT_FALSE(orphanItemProjection({{"title", "Standup"}}));
    EXPECT_FALSE(orphanItemProjection({{"sessionId", ""}}));
    EXPECT_FALSE(orphanItemProjection({{"sessionId", 7}}));
    EXPECT_FALSE(strandedItemProjection({{"idleMinutes", 40}}));

    // Comparing the whole object makes an added or renamed key fail too. The age defaults to null,
    // not 0, so an unknown age stays distinct from a capture less than an hour old.
    EXPECT_EQ(*orphanItemProjection({{"sessionId", "meeting_1"}}), (json{{"sessionId", "meeting_1"},
                                                                         {"dirName", ""},
                                                                         {"chunkFiles", 0},
                                                                         {"bytes", 0},
                                                                         {"ageHours", nullptr},
                                                                         {"recovered", false},
                                                                         {"reason", ""},
                                                                         {"expiresAt", ""},
                                                                         {"quarantinedAt", ""}}));
    // Numeric fields accept text and drop fractions: "12" becomes 12 and 2048.7 becomes 2048. The
    // flag and the text field do not convert, so "yes" falls back to false and 5 to the empty
    // string.
    const json typed = *orphanItemProjection({{"sessionId", "meeting_2"},
                                              {"dirName", "d"},
                                              {"chunkFiles", "12"},
                                              {"bytes", 2048.7},
                                              {"ageHours", "3.5"},
                                              {"recovered", "yes"},
                                              {"expiresAt", 5}});
    EXPECT_EQ(typed["chunkFiles"], 12);
    EXPECT_EQ(typed["bytes"], 2048);
    EXPECT_EQ(typed["ageHours"], "3.5") << "ageHours passes through whatever its type";
    EXPECT_EQ(typed["recovered"], false);
    EXPECT_EQ(typed["expiresAt"], "");

    EXPECT_EQ(*strandedItemProjection({{"sessionId", "meeting_live"}, {"idleMinutes", 40}}),
              (json{{"sessionId", "meeting_live"},
                    {"idleMinutes", 40},
                    {"capturedMinutes", 0},
                    {"chunks", 0},
                    {"canSave", false},
                    {"transcriptState", "unknown"},
                    {"promotesAt", ""}}));
    // With neither canSave nor transcriptState given, both follow from the chunk count. Here "3"
    // is read as 3 and gives true and "ready"; the row above, with no chunks, gives false and
    // "unknown".
    const json withChunks = *strandedItemProjection({{"sessionId", "meeting_c"}, {"chunks", "3"}});
    EXPECT_EQ(withChunks["canSave"], true);
    EXPECT_EQ(withChunks["transcriptState"], "ready");
    // Values the server does send win over the derived ones: three chunks alone would have given
    // true and "ready".
    const json told = *strandedItemProjection(
        {{"sessionId", "meeting_t"}, {"chunks", 3}, {"canSave", false}, {"transcriptState", "pending"}});
    EXPECT_EQ(told["canSave"], false);
    EXPECT_EQ(told["transcriptState"], "pending");
}

TEST(CaptureListValues, RecoverableNeedsTwoChunkFilesAndNoEarlierRecovery) {
    // The threshold applies to the whole number, so 2.9 counts as 2 and passes while 1.9 counts as
    // 1 and fails. Only a real boolean true marks an earlier recovery; the text "true" leaves the
    // item recoverable. A session id plays no part in this check.
    const struct {
        json item;
        bool recoverable;
    } cases[] = {
        {{{"sessionId", "meeting_1"}, {"chunkFiles", 40}, {"recovered", true}}, false},
        {{{"sessionId", "meeting_2"}, {"chunkFiles", 1}, {"recovered", false}}, false},
        {{{"sessionId", "meeting_3"}, {"chunkFiles", 12}, {"recovered", false}}, true},
        {{{"chunkFiles", 2}}, true},
        {{{"chunkFiles", 2.9}}, true},
        {{{"chunkFiles", 1.9}}, false},
        {{{"chunkFiles", "2"}}, true},
        {{{"chunkFiles", 5}, {"recovered", "true"}}, true},
    };
    // Five of these eight items are recoverable, but only meeting_3 also carries an id, so the id
    // list can be shorter than the number of recoverable items.
    json items = json::array();
    for (const auto& testCase : cases) {
        EXPECT_EQ(isRecoverableOrphan(testCase.item), testCase.recoverable) << testCase.item.dump();
        items.push_back(testCase.item);
    }
    EXPECT_EQ(recoverableOrphanSessionIds(json::array({cases[0].item, cases[1].item, cases[2].item})),
              std::vector<std::string>{"meeting_3"});
    EXPECT_EQ(recoverableOrphanSessionIds(items), std::vector<std::string>{"meeting_3"})
        << "a recoverable element without a session id is skipped";
}

TEST(CaptureListValues, RecoveringIdsAndObjectListsReadAsAbsentWhenAnyElementIsMistyped) {
    EXPECT_EQ(recoveringSessionIds({{"recovering", {"a", "b"}}}), (std::vector<std::string>{"a", "b"}));
    // One mistyped element discards the whole list; the valid "a" is not kept.
    EXPECT_TRUE(recoveringSessionIds({{"recovering", {"a", 2}}}).empty());
    EXPECT_TRUE(recoveringSessionIds({{"recovering", "a"}}).empty());
    EXPECT_TRUE(recoveringSessionIds(json::object()).empty());
    // The stranded list holds one proper object beside the number 3, and the object is dropped
    // along with it.
    const json mistyped = {{"items", {"meeting_1"}}, {"stranded", {{{"sessionId", "s"}}, 3}}};
    EXPECT_EQ(objectArrayMember(&mistyped, "items"), json::array());
    EXPECT_EQ(objectArrayMember(&mistyped, "stranded"), json::array());
    // nlohmann::json turns a braced list of string-keyed pairs into an object, so the extra brace
    // level is what makes this an array. The expected value is parsed from text, where the shape
    // is unmistakable.
    const json objects = {{"items", {{{"sessionId", "s"}}}}};
    EXPECT_EQ(objectArrayMember(&objects, "items"), json::parse(R"([{"sessionId":"s"}])"));
}

TEST(CaptureListValues, TheReplyMarksRowsAndCountsLocallyUnlessTheServerCounted) {
    // Four items give three rows, because the last has no id and is dropped despite its 9 chunk
    // files. meeting_1 was already recovered, which leaves meeting_2 and meeting_3 as the 2
    // recoverable. Of the two stranded entries, only the one with an id is counted.
    const json list = {{"items",
                        {{{"sessionId", "meeting_1"}, {"chunkFiles", 40}, {"recovered", true}},
                         {{"sessionId", "meeting_2"}, {"chunkFiles", 12}},
                         {{"sessionId", "meeting_3"}, {"chunkFiles", 3}},
                         {{"title", "no id"}, {"chunkFiles", 9}}}},
                       {"stranded", {{{"sessionId", "meeting_live"}, {"idleMinutes", 40}}, {{"idleMinutes", 5}}}},
                       {"recovering", {"meeting_2"}}};
    CaptureListReply reply = meetingOrphansReply(list);
    EXPECT_EQ(reply.message, "2 recoverable");
    EXPECT_EQ(reply.details["count"], 2);
    EXPECT_EQ(reply.details["strandedCount"], 1);
    EXPECT_EQ(reply.details["recovering"], json({"meeting_2"}));
    EXPECT_EQ(reply.details["recoveringProgress"], json::object());
    ASSERT_EQ(reply.details["items"].size(), 3u);
    EXPECT_EQ(reply.details["items"][0]["recoverable"], false);
    EXPECT_EQ(reply.details["items"][1]["recovering"], true);
    // A capture that is being recovered right now still counts as recoverable; the two flags are
    // independent.
    EXPECT_EQ(reply.details["items"][1]["recoverable"], true);
    EXPECT_EQ(reply.details["items"][2]["recovering"], false);
    EXPECT_EQ(reply.details["stranded"].size(), 1u);

    json counted = list;
    counted["count"] = 7;
    counted["strandedCount"] = 4;
    // The stray 5 makes the whole list read as absent, so the meeting_2 row loses its recovering
    // flag even though its id was sent. The progress object is not filtered against that list and
    // passes through unchanged.
    counted["recovering"] = {"meeting_2", 5};
    counted["recoveringProgress"] = {{"meeting_2", 0.5}};
    reply = meetingOrphansReply(counted);
    EXPECT_EQ(reply.message, "2 recoverable") << "the message counts the rows, not the server's count";
    EXPECT_EQ(reply.details["count"], 7);
    EXPECT_EQ(reply.details["strandedCount"], 4);
    EXPECT_EQ(reply.details["recovering"], json::array());
    EXPECT_EQ(reply.details["items"][1]["recovering"], false);
    EXPECT_EQ(reply.details["recoveringProgress"], (json{{"meeting_2", 0.5}}));

    // Lists of the wrong type give an empty reply, not an error.
    reply = meetingOrphansReply({{"items", {"meeting_9"}}, {"stranded", 3}});
    EXPECT_EQ(reply.message, "No recoverable captures");
    EXPECT_EQ(reply.details["items"], json::array());
    EXPECT_EQ(reply.details["count"], 0);
    EXPECT_EQ(reply.details["stranded"], json::array());
}

class CaptureListCommand : public MeetingServerTest {};

TEST_F(CaptureListCommand, ListsTheServersCapturesWithTheToken) {
    answerOnce(
        "/api/meeting/orphans",
        {{"json", {{"items", {{{"sessionId", "meeting_3"}, {"chunkFiles", 12}}}}, {"recovering", json::array()}}}});
    const json reply = run({"meeting-orphans"});
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"], "1 recoverable");
    EXPECT_EQ(reply["details"]["items"][0]["sessionId"], "meeting_3");
    const json sent = requestsTo("/api/meeting/orphans");
    // Stops the test here if no request was recorded, since the next lines index the first one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "GET");
    EXPECT_EQ(sent[0]["headers"]["x-kiv-token"], kMeetingToken);
}

TEST_F(CaptureListCommand, EachFailedListReadNamesWhatWentWrong) {
    // A 404 is taken to mean that the server lacks this route, hence the advice to update. The
    // server's own "boom" is not shown, and a 200 whose body is an array instead of an object
    // counts as a failed read.
    const struct {
        json answer;
        std::string message;
    } cases[] = {
        {{{"status", 404}, {"json", {{"error", "Not found"}}}},
         "Update the server to recover unsaved captures from this panel."},
        {{{"status", 401}}, "Unauthorized"},
        {{{"status", 403}}, "Unauthorized"},
        {{{"status", 500}, {"json", {{"error", "boom"}}}}, "Could not list unsaved captures."},
        {{{"status", 200}, {"json", json::array()}}, "Could not list unsaved captures."},
    };
    for (const auto& testCase : cases) {
        answerOnce("/api/meeting/orphans", testCase.answer);
        const json reply = run({"meeting-orphans"});
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["message"], testCase.message) << testCase.answer.dump();
    }
    // Now the health path fails instead of the list, and the command reports a stopped server, not
    // a failed list read.
    server.script(json::array({{{"path", "/api/health"}, {"status", 503}}}));
    EXPECT_EQ(run({"meeting-orphans"})["message"], "Server stopped");
}

}  // namespace
