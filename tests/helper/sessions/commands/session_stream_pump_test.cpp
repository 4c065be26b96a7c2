// The session stream's pump fed chunk by chunk as the transfer's thread feeds it: event lines in
// the reply's JSON form, a character split across chunks carried over instead of dropped, the
// frame's id over the event's own, and the "done" event ending the transfer.

#include <gtest/gtest.h>

#include "sessions/commands/stream/session_stream_pump.h"
#include "support/manual_helper_clock.h"

namespace {

class StreamPumpFixture : public ::testing::Test {
protected:
    ManualHelperClock clock;
    std::vector<std::string> lines;
    SessionStreamPump pump{[this](const std::string& line) { lines.push_back(line); }, clock};

    // Feeds each chunk after `secondsApart` of the manual clock; false when a chunk ended the transfer.
    bool feedPumpChunks(const std::vector<std::string>& chunks, double secondsApart = 0) {
        for (const std::string& chunk : chunks) {
            clock.advance(secondsApart);
            if (!pump.receiveBody(chunk)) return false;
        }
        return true;
    }
};

TEST_F(StreamPumpFixture, RelaysAnEventSplitInsideCharactersAcrossChunks) {
    // "é" split after its first byte, "€" after its second, and "🙂" one byte per chunk.
    ASSERT_TRUE(feedPumpChunks(
        {"id: 7\ndata: {\"text\":\"caf\xC3", "\xA9 5 \xE2\x82", "\xAC \xF0", "\x9F", "\x99", "\x82\"}\n\n"}));
    EXPECT_EQ(lines,
              std::vector<std::string>{"{\"id\":\"7\",\"text\":\"caf\xC3\xA9 5 \xE2\x82\xAC \xF0\x9F\x99\x82\"}"});
    EXPECT_EQ(pump.snapshot().frames, 1);
}

TEST_F(StreamPumpFixture, EveryChunkMovesTheLastFrameTimeEvenHalfACharacter) {
    const double created = clock.uptime();
    EXPECT_EQ(pump.snapshot().lastFrameAt, created);
    ASSERT_TRUE(feedPumpChunks({"data: \"\xE2"}, 30));
    EXPECT_EQ(pump.snapshot().lastFrameAt, created + 30);
    ASSERT_TRUE(feedPumpChunks({"\x82"}, 30));
    EXPECT_EQ(pump.snapshot().lastFrameAt, created + 60);
    ASSERT_TRUE(feedPumpChunks({": keep-alive\n\n"}, 30));
    EXPECT_EQ(pump.snapshot().lastFrameAt, created + 90);
    EXPECT_TRUE(lines.empty());
}

TEST_F(StreamPumpFixture, WritesEachObjectSortedWithTheFramesIdAndCountsEveryFrame) {
    ASSERT_TRUE(feedPumpChunks({"id: 1700.3\ndata: {\"seq\":3,\"kind\":\"tool\",\"id\":\"own\",\"path\":\"a/b\"}\n\n",
                                "data: [1,2]\n\ndata: not json\n\ndata: {\"kind\":\"heartbeat\",\"seq\":4}\n\n",
                                // An ill-formed byte reads as U+FFFD: the event is still relayed.
                                "data: {\"text\":\"a\xFF"
                                "b\"}\n\n"}));
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"id":"1700.3","kind":"tool","path":"a\/b","seq":3})",
                                               R"({"kind":"heartbeat","seq":4})",
                                               "{\"text\":\"a\xEF\xBF\xBD"
                                               "b\"}"}));
    const SessionStreamSnapshot snapshot = pump.snapshot();
    EXPECT_EQ(snapshot.frames, 5);
    EXPECT_FALSE(snapshot.done);
}

TEST_F(StreamPumpFixture, TheDoneEventIsWrittenAndEndsTheTransfer) {
    EXPECT_FALSE(
        feedPumpChunks({"data: {\"kind\":\"status\",\"state\":\"running\"}\n\n"
                        "data: {\"kind\":\"status\",\"state\":\"done\"}\n\n"}));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(pump.snapshot().done);
}

TEST_F(StreamPumpFixture, RecordsAnyStatusAndSignalsTheEndOnce) {
    EXPECT_FALSE(pump.snapshot().status);
    EXPECT_TRUE(pump.receiveHead(HTTPResponseHead{404, {}, -1}));
    EXPECT_EQ(pump.snapshot().status, 404);
    EXPECT_FALSE(pump.waitFinished(0));
    pump.finish();
    EXPECT_TRUE(pump.waitFinished(0));
}

}  // namespace
