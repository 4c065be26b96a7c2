// The session stream's frame cutter: frames torn across chunks, the three line ends, the id and
// data line rules, comment-only blocks, and the bound on a frame that never ends.

#include <gtest/gtest.h>

#include "sessions/commands/stream/sse_frame_parser.h"

namespace {

struct SSEParserCase {
    const char* name;
    std::vector<std::string> chunks;
    // The frames each chunk completes, chunk by chunk.
    std::vector<std::vector<SSEFrame>> completed;
};

SSEFrame sseFrame(std::optional<std::string> id, std::string data) { return SSEFrame{std::move(id), std::move(data)}; }

TEST(SSEFrameParser, CutsFramesByTheLineRules) {
    const std::string tool = R"({"kind":"tool","seq":3})";
    const std::string beat = R"({"kind":"heartbeat","seq":4})";
    const std::vector<SSEParserCase> cases{
        {"a whole frame with its id", {"id: 1700.3\ndata: " + tool + "\n\n"}, {{sseFrame("1700.3", tool)}}},
        {"a torn frame waits; comments and id-only blocks give nothing; the open tail waits",
         {"data: {\"kind\":\"to", "ol\",\"seq\":3}\n\ndata: " + beat + "\n\n: keep-alive\n\nid: 9\n\ndata: {\"seq\"",
          ":5}\n\n"},
         {{}, {sseFrame(std::nullopt, tool), sseFrame(std::nullopt, beat)}, {sseFrame(std::nullopt, R"({"seq":5})")}}},
        {"the blank line itself torn between chunks", {"data: a\n", "\ndata: b\n", "\n"},
         {{}, {sseFrame(std::nullopt, "a")}, {sseFrame(std::nullopt, "b")}}},
        {"without a space after the colon the value is trimmed of spaces and tabs",
         {"id:\t42 \ndata:\t x \t\n\n"}, {{sseFrame("42", "x")}}},
        {"after one space the rest is kept as it is", {"id:  7 \ndata:  x \n\n"}, {{sseFrame(" 7 ", " x ")}}},
        {"data lines are joined by line feeds; a later id wins", {"id: 1\ndata: a\nid: 2\ndata:\ndata: b\n\n"},
         {{sseFrame("2", "a\n\nb")}}},
        {"other fields are ignored and no id carries over",
         {"event: status\nretry: 10\nid: 5\ndata: a\n\ndataset: x\nidentity: y\ndata: b\n\n"},
         {{sseFrame("5", "a"), sseFrame(std::nullopt, "b")}}},
        {"CR LF, a lone CR and a lone LF each end a line", {"data: a\r\n\r\ndata: b\rdata: c\r\rid: 3\r\ndata: d\n\r\n"},
         {{sseFrame(std::nullopt, "a"), sseFrame(std::nullopt, "b\nc"), sseFrame("3", "d")}}},
        {"a CR LF torn between chunks is one line end", {"data: a\r", "\ndata: b\r\n\r", "\ndata: c\n\n"},
         {{}, {sseFrame(std::nullopt, "a\nb")}, {sseFrame(std::nullopt, "c")}}},
        {"a lone CR ending a chunk ends its line at once", {"data: a\r\r", "data: b\r", "\r"},
         {{sseFrame(std::nullopt, "a")}, {}, {sseFrame(std::nullopt, "b")}}},
        {"a character split across chunks joins again", {"data: caf\xC3", "\xA9\n\n"},
         {{}, {sseFrame(std::nullopt, "caf\xC3\xA9")}}},
    };
    for (const SSEParserCase& parserCase : cases) {
        SSEFrameParser parser;
        ASSERT_EQ(parserCase.chunks.size(), parserCase.completed.size()) << parserCase.name;
        for (std::size_t index = 0; index < parserCase.chunks.size(); ++index) {
            EXPECT_EQ(parser.feed(parserCase.chunks[index]), parserCase.completed[index])
                << parserCase.name << ", chunk " << index;
        }
    }
}

TEST(SSEFrameParser, DropsAFrameThatOutgrowsTheBoundAndReadsTheNextOne) {
    SSEFrameParser parser;
    const std::string megabyte(1024 * 1024, 'x');
    EXPECT_TRUE(parser.feed("data: " + megabyte).empty());
    for (int count = 0; count < 4; ++count) EXPECT_TRUE(parser.feed(megabyte + "\n").empty());
    // The oversized frame ends here and is dropped; the next one is whole.
    EXPECT_EQ(parser.feed("\ndata: next\n\n"), std::vector<SSEFrame>{sseFrame(std::nullopt, "next")});
}

}  // namespace
