// The response framing of the built-in loopback client, fed whole and one byte at a time: bodies
// by length, chunked and until the close, interim heads, bodiless answers, and every way an answer
// can be malformed, oversized or cut short.

#include <gtest/gtest.h>

#include "http/http_response_reader.h"
#include "recording_receiver.h"

namespace {

using Progress = HTTPResponseReader::Progress;

// Feeds canned response bytes to an HTTPResponseReader and checks both the Progress it returns and
// what it handed to a RecordingReceiver. The table test sends each case through readAll, which
// stops at the first result other than needMore and otherwise reports the close; the other tests
// call take and takeEnd directly to see when the end is reported and whether it stays. A case
// without a status expects that no head reached the receiver. A failed case with a status expects
// the head, and any body bytes before the fault, to have been delivered already.
struct ReaderCase {
    const char* description;
    std::string bytes;
    // How the response ends once every byte was taken and the connection then closed.
    Progress atClose;
    std::optional<int> status;
    std::string body;
    // Stays -1 when no length applies: a chunked body, even next to a Content-Length, a body that
    // runs to the close, or a 204 that announces none.
    std::int64_t expectedLength = -1;
    // The reader has to be told this, since the bytes alone cannot show that an announced length
    // of 11 will bring no body.
    bool headRequest = false;
};

// Feeds the bytes in pieces of `pieceSize`, then the close (unless the reader had already ended).
Progress readAll(HTTPResponseReader& reader, const std::string& bytes, size_t pieceSize) {
    // With empty input the loop does not run, so the "nothing at all" case tests the close alone.
    for (size_t at = 0; at < bytes.size(); at += pieceSize) {
        // substr clamps to what is left, so the last piece may be shorter than pieceSize.
        Progress progress = reader.take(std::string_view(bytes).substr(at, pieceSize));
        if (progress != Progress::needMore) return progress;
    }
    // The close completes a body that has no framing, but fails a response still short of its
    // length, its last chunk or the end of its head.
    return reader.takeEnd();
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) text += piece;
    return text;
}

// Ends with the blank line, so a case can append its first chunk-size line directly.
const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Chunk sizes are hexadecimal: after the 5 bytes of "hello", size A takes the 10 bytes of " and
// more.", 15 in all. With size 2 before "abc", "ab" is delivered and the "c" fails where the line
// end should be. The interim-head limit is inclusive, so one head more than maximumInterimHeads
// fails. In the long-head cases the padding alone is maximumHeadBytes, so the status line and
// header name push the head over.
TEST(HTTPResponseReader, FramesEachKindOfAnswer) {
    const ReaderCase cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Progress::complete, 200, "hello", 5},
        {"bytes after the announced length are not the body",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", Progress::complete, 200, "he", 2},
        {"zero length", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Progress::complete, 404, "", 0},
        {"repeated agreeing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok",
         Progress::complete, 200, "ok", 2},
        {"chunked, with an extension and trailers",
         chunkedHead + "5;name=value\r\nhello\r\nA\r\n and more.\r\n0\r\nX-Trailer: t\r\n\r\n", Progress::complete,
         200, "hello and more.", -1},
        {"chunked wins over a length", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                                       "2\r\nok\r\n0\r\n\r\n",
         Progress::complete, 200, "ok", -1},
        {"no length: the body runs to the close", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end",
         Progress::complete, 200, "to the end", -1},
        {"interim heads are skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         Progress::complete, 201, "x", 1},
        {"as many interim heads as a server sends",
         repeated("HTTP/1.1 100 Continue\r\n\r\n", HTTPResponseReader::maximumInterimHeads) +
             "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx",
         Progress::complete, 200, "x", 1},
        {"endless interim heads", repeated("HTTP/1.1 100 Continue\r\n\r\n", HTTPResponseReader::maximumInterimHeads + 1) +
             "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx",
         Progress::failed, std::nullopt, ""},
        {"many tiny chunks", chunkedHead + repeated("1\r\nx\r\n", 5000) + "0\r\n\r\n", Progress::complete, 200,
         std::string(5000, 'x'), -1},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", Progress::complete, 200, "ok", 2},
        {"no content has no body", "HTTP/1.1 204 No Content\r\n\r\n", Progress::complete, 204, "", -1},
        {"a HEAD answer has no body whatever it announces", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n",
         Progress::complete, 200, "", 11, true},
        {"status line without a reason", "HTTP/1.0 500\r\nContent-Length: 4\r\n\r\nboom", Progress::complete, 500,
         "boom", 4},

        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Progress::failed, 200, "abc",
         10},
        {"cut short of its last chunk", chunkedHead + "3\r\nabc\r\n", Progress::failed, 200, "abc", -1},
        {"cut inside the head", "HTTP/1.1 200 OK\r\nContent-Len", Progress::failed, std::nullopt, ""},
        {"nothing at all", "", Progress::failed, std::nullopt, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Progress::failed, std::nullopt, ""},
        {"a two-digit status", "HTTP/1.1 20 OK\r\n\r\n", Progress::failed, std::nullopt, ""},
        {"an unreadable length", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", Progress::failed,
         std::nullopt, ""},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", Progress::failed, std::nullopt, ""},
        {"disagreeing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
         Progress::failed, std::nullopt, ""},
        {"a chunk size that is not hexadecimal", chunkedHead + "zz\r\nabc\r\n0\r\n\r\n", Progress::failed, 200, "",
         -1},
        {"a chunk longer than its size", chunkedHead + "2\r\nabc\r\n0\r\n\r\n", Progress::failed, 200, "ab", -1},
        {"a head without end", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(HTTPResponseReader::maximumHeadBytes, 'h'),
         Progress::failed, std::nullopt, ""},
        {"a head past the limit",
         "HTTP/1.1 200 OK\r\nX-Long: " + std::string(HTTPResponseReader::maximumHeadBytes, 'h') + "\r\n\r\n",
         Progress::failed, std::nullopt, ""},
        {"a chunk-size line without end", chunkedHead + std::string(HTTPResponseReader::maximumHeadBytes + 1, '0'),
         Progress::failed, 200, "", -1},
    };
    for (const auto& testCase : cases) {
        // One more than the length puts the whole answer into a single take. A size of 1 splits it
        // at every position, including between a carriage return and its line feed and inside a
        // chunk size. Both entries must be size_t, because a braced list in a range-for needs one
        // type.
        for (size_t pieceSize : {testCase.bytes.size() + 1, size_t{1}}) {
            // The reader carries its place in the response from call to call, so each run starts
            // with a new pair.
            RecordingReceiver receiver;
            HTTPResponseReader reader(receiver, testCase.headRequest);

            Progress end = readAll(reader, testCase.bytes, pieceSize);

            std::string context = std::string(testCase.description) + ", pieces of " + std::to_string(pieceSize);
            EXPECT_EQ(end, testCase.atClose) << context;
            ASSERT_EQ(receiver.head.has_value(), testCase.status.has_value()) << context;
            // Interim heads must not reach the receiver, so a 100 followed by a 201 still counts
            // as one head.
            EXPECT_EQ(receiver.heads, testCase.status ? 1 : 0) << context;
            if (receiver.head) {
                EXPECT_EQ(receiver.head->status, testCase.status) << context;
                EXPECT_EQ(receiver.head->expectedLength, testCase.expectedLength) << context;
                // The trailer arrives after the last chunk, and its field must not be merged into
                // the head's headers.
                EXPECT_FALSE(receiver.head->headers.contains("x-trailer")) << context;
            }
            // Checked for failures too: an answer cut after 3 of 10 bytes has still delivered
            // "abc".
            EXPECT_EQ(receiver.body, testCase.body) << context;
        }
    }
}

// Completion has to come from take itself, as a server may keep the connection open after a whole
// answer. The 304 is whole at the end of its head, without a length or a chunk.
TEST(HTTPResponseReader, EndsAsSoonAsAFramedBodyIsWhole) {
    const std::string framed[] = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                                  chunkedHead + "2\r\nok\r\n0\r\n\r\n", "HTTP/1.1 304 Not Modified\r\n\r\n"};
    for (const auto& bytes : framed) {
        RecordingReceiver receiver;
        HTTPResponseReader reader(receiver, false);

        EXPECT_EQ(reader.take(bytes), Progress::complete) << bytes;
        EXPECT_EQ(reader.take("more"), Progress::complete) << "later bytes are ignored";
        // A close after the end must not turn a complete response into a failed one.
        EXPECT_EQ(reader.takeEnd(), Progress::complete);
    }
    RecordingReceiver receiver;
    HTTPResponseReader unframed(receiver, false);
    // With neither a length nor chunks, further bytes could still belong to the body.
    EXPECT_EQ(unframed.take("HTTP/1.1 200 OK\r\n\r\nsome"), Progress::needMore) << "only the close ends it";
}

// Names that differ only in case count as the same header, and their values are joined in order of
// arrival. Spaces around a value are trimmed, and a line without a colon is dropped without
// failing the head.
TEST(HTTPResponseReader, KeepsHeaderNamesInLowerCaseAndJoinsRepeats) {
    RecordingReceiver receiver;
    HTTPResponseReader reader(receiver, false);

    reader.take("HTTP/1.1 200 OK\r\nX-Twice: a\r\nx-twice: b\r\nX-Padded:   v  \r\nno colon here\r\n"
                "Content-Length: 0\r\n\r\n");

    ASSERT_TRUE(receiver.head);
    EXPECT_EQ(receiver.head->headers,
              (std::map<std::string, std::string>{{"x-twice", "a, b"}, {"x-padded", "v"}, {"content-length", "0"}}));
}

// A refusal by the receiver ends in the same failed state as malformed bytes.
TEST(HTTPResponseReader, AReceiverThatRefusesStopsTheRead) {
    RecordingReceiver refusingHead;
    refusingHead.refuseHead = true;
    HTTPResponseReader headReader(refusingHead, false);
    // Head and body come in one piece, so "ok" is already at hand when the head is refused and
    // must still be held back.
    EXPECT_EQ(headReader.take("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"), Progress::failed);
    EXPECT_EQ(refusingHead.body, "") << "no body byte after a refused head";

    RecordingReceiver refusingBody;
    refusingBody.refuseBody = true;
    HTTPResponseReader bodyReader(refusingBody, false);
    EXPECT_EQ(bodyReader.take(chunkedHead + "2\r\nok\r\n"), Progress::failed);
    // This would be a valid last chunk; the failure has to stick rather than let it complete the
    // response.
    EXPECT_EQ(bodyReader.take("0\r\n\r\n"), Progress::failed);
    EXPECT_EQ(bodyReader.takeEnd(), Progress::failed);
}

}  // namespace
