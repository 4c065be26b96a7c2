// The session stream's frames: a whole frame gives its id and data, a frame torn across reads
// closes on the later read, a comment-only frame gives nothing, "data:" reads with or without its
// space, and a silent stream is given up only after two missed heartbeats.

#include <string>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/stream/session_stream_watch.h"
#include "sessions/commands/stream/sse_frame_parser.h"

namespace {

std::vector<std::string> sseFrameData(const std::vector<SSEFrame>& frames) {
    std::vector<std::string> data;
    for (const SSEFrame& frame : frames) data.push_back(frame.data);
    return data;
}

// The server's heartbeat interval, which the gap must outlast twice.
constexpr double kSseHeartbeatSeconds = 15;

}  // namespace

void serverSentEventFrameChecks(SelfTestRun& run) {
    SSEFrameParser parser;
    {
        const std::string message = "a whole frame yields its id and data";
        run.expect(
            [&] {
                std::vector<std::string> texts;
                for (const SSEFrame& frame : parser.feed("id: 1700.3\ndata: {\"seq\":3,\"kind\":\"tool\"}\n\n")) {
                    texts.push_back(frame.id.value_or("-") + "|" + frame.data);
                }
                return texts == std::vector<std::string>{"1700.3|{\"seq\":3,\"kind\":\"tool\"}"};
            },
            message);
    }
    {
        const std::string message =
            "a frame torn across reads closes on the second read; a comment-only frame yields nothing; the open tail waits";
        const std::vector<SSEFrame> resultA = parser.feed("data: {\"seq\":4,\"ki");
        const std::vector<SSEFrame> resultB = parser.feed(
            "nd\":\"prose\"}\n\ndata: {\"seq\":5,\"kind\":\"heartbeat\"}\n\n: keep-alive\n\ndata: {\"seq\":6");
        run.expect(
            [&] {
                if (!resultA.empty()) return false;
                if (sseFrameData(resultB) != std::vector<std::string>{"{\"seq\":4,\"kind\":\"prose\"}",
                                                                      "{\"seq\":5,\"kind\":\"heartbeat\"}"}) {
                    return false;
                }
                for (const SSEFrame& frame : resultB) {
                    if (frame.id) return false;
                }
                return true;
            },
            message);
    }
    {
        const std::string message = "the held tail closes on the next blank line";
        run.expect([&] { return sseFrameData(parser.feed("}\n\n")) == std::vector<std::string>{"{\"seq\":6}"}; },
                   message);
    }
    {
        const std::string message = "data: without a space still reads";
        run.expect(
            [&] { return sseFrameData(parser.feed("data:{\"seq\":7}\n\n")) == std::vector<std::string>{"{\"seq\":7}"}; },
            message);
    }
    {
        const std::string message =
            "the heartbeat gap is at least two missed 15 s beats with slack (never the 15 s that a 2-3 s stall false-fires)";
        run.expect([&] { return kSessionStreamGapSeconds > 2 * kSseHeartbeatSeconds; }, message);
    }
}
