// The built-in loopback client against a server that answers with canned bytes: the exact request
// it writes, the answers only a broken server sends (no length, early close, silence, a trickle,
// an oversized head), and the requests it refuses to send at all.

#include <gtest/gtest.h>

#include <thread>

#include "canned_http_server.h"
#include "http/http_response_reader.h"
#include "http/loopback_http_client.h"
#include "loopback_test_support.h"
#include "recording_receiver.h"

namespace {

using namespace std::chrono_literals;
using Piece = CannedHTTPServer::Piece;
using AfterAnswer = CannedHTTPServer::AfterAnswer;

// Runs performLoopbackTransfer against a CannedHTTPServer and checks how the transfer ended, what
// reached the receiver and, for the time limits and the cancel, how long it took. requestTo gives
// a valid request whose idleSeconds bounds a silence and whose limitSeconds bounds the whole
// transfer; each test then changes what it is about. A canned server accepts one connection, so
// each transfer that connects gets its own, while the refusal test can share one because nothing
// may connect. A server that holds the connection open shows that the client ended the exchange
// itself.
LoopbackTransferRequest requestTo(const CannedHTTPServer& server, double idleSeconds = 5, double limitSeconds = 7) {
    LoopbackTransferRequest request;
    request.port = server.port();
    request.target = "/answer";
    request.idleSeconds = idleSeconds;
    request.limitSeconds = limitSeconds;
    return request;
}

TEST(LoopbackHTTPClient, WritesTheRequestLineTheCallersHeadersAndTheBody) {
    CannedHTTPServer server({{"HTTP/1.1 204 No Content\r\n\r\n"}}, AfterAnswer::holdOpen);
    auto request = requestTo(server);
    request.method = "POST";
    request.target = "/api/x?y=%20z";
    request.headers = {{"X-KIV-Token", "secret"}, {"X-Empty", ""}, {"Content-Type", "application/json"}};
    request.body = R"({"a":1})";
    RecordingReceiver receiver;

    EXPECT_EQ(performLoopbackTransfer(request, receiver), HTTPTransferEnd::completed)
        << "a framed answer ends the exchange without waiting for the close";
    // The server stores the request before it writes its answer, so after a completed transfer the
    // text can be read without a race. The caller's headers keep their order between the client's
    // own Host and its Connection and Content-Length, an empty value leaves no space after the
    // colon, and the 7 is the byte count of the body.
    EXPECT_EQ(server.request(), "POST /api/x?y=%20z HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
                                "X-KIV-Token: secret\r\n"
                                "X-Empty:\r\n"
                                "Content-Type: application/json\r\n"
                                "Connection: close\r\n"
                                "Content-Length: 7\r\n"
                                "\r\n"
                                R"({"a":1})");
    ASSERT_TRUE(receiver.head);
    EXPECT_EQ(receiver.head->status, 204);
}

// An expectedStatus of nullopt means that no head reached the receiver. A failed end can still
// come with a status and the part of the body that arrived.
struct AnswerCase {
    const char* description;
    std::vector<Piece> answer;
    AfterAnswer after;
    HTTPTransferEnd expectedEnd;
    std::optional<int> expectedStatus;
    std::string expectedBody;
};

// The 50 ms pauses split an answer over separate reads and stay far below the default idle time of
// 5 seconds. Where a case holds the connection open, the end must come from the framing or the
// head limit, since no close will arrive.
TEST(LoopbackHTTPClient, ReadsWhateverTheServerSendsUntilItIsWholeOrBroken) {
    // The padding alone is as long as the limit, so the status line and header name take the head
    // past it.
    const std::string oversizedHead =
        "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(HTTPResponseReader::maximumHeadBytes, 'p') + "\r\n\r\n";
    const AnswerCase cases[] = {
        {"no Content-Length: the body runs to the close",
         {{"HTTP/1.1 200 OK\r\n\r\n{\"a\":"}, {"1}", 50ms}}, AfterAnswer::close, HTTPTransferEnd::completed, 200,
         R"({"a":1})"},
        {"chunks in separate writes",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"}, {"2\r\nde\r\n0\r\n\r\n", 50ms}},
         AfterAnswer::holdOpen, HTTPTransferEnd::completed, 200, "abcde"},
        {"closed before the announced length",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"}}, AfterAnswer::close, HTTPTransferEnd::failed, 200,
         "abc"},
        {"closed before any answer", {}, AfterAnswer::close, HTTPTransferEnd::failed, std::nullopt, ""},
        {"an oversized head", {{oversizedHead}}, AfterAnswer::holdOpen, HTTPTransferEnd::failed, std::nullopt, ""},
    };
    for (const auto& testCase : cases) {
        // Its destructor stops and joins the serving thread at the end of each round, so a held
        // connection does not outlive its case.
        CannedHTTPServer server(testCase.answer, testCase.after);
        RecordingReceiver receiver;

        EXPECT_EQ(performLoopbackTransfer(requestTo(server), receiver), testCase.expectedEnd) << testCase.description;
        EXPECT_EQ(receiver.head ? std::optional<int>(receiver.head->status) : std::nullopt, testCase.expectedStatus)
            << testCase.description;
        EXPECT_EQ(receiver.body, testCase.expectedBody) << testCase.description;
    }
}

// One server sends nothing at all, the other stops after 2 of 5 announced bytes. The limit of 10
// seconds is far off, so the 0.3 seconds of idle time must end both, with failed rather than the
// gaveUp of the overall limit.
TEST(LoopbackHTTPClient, ASilentServerFailsAfterTheIdleTime) {
    const std::vector<Piece> silences[] = {{}, {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab"}}};
    for (const auto& answer : silences) {
        CannedHTTPServer server(answer, AfterAnswer::holdOpen);
        RecordingReceiver receiver;
        HTTPTransferEnd end{};

        double seconds = secondsTaken([&] { end = performLoopbackTransfer(requestTo(server, 0.3, 10), receiver); });

        EXPECT_EQ(end, HTTPTransferEnd::failed) << answer.size();
        // The lower bound rules out a transfer that failed at once for some other reason, such as
        // a refused connection.
        EXPECT_GE(seconds, 0.25) << answer.size();
        EXPECT_LT(seconds, 3.0) << answer.size();
    }
}

// Both time limits are 60 seconds, so neither can be what ends the transfer within the 0.9 seconds
// allowed.
TEST(LoopbackHTTPClient, ACancelFromAnotherThreadEndsAWaitOnASilentServerAtOnce) {
    const std::vector<Piece> silences[] = {{}, {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n"}}};
    for (const auto& answer : silences) {
        CannedHTTPServer server(answer, AfterAnswer::holdOpen);
        RecordingReceiver receiver;
        // The request holds a pointer to it and the thread a reference, so it has to outlive both
        // the transfer and the thread.
        TransferCancel cancel;
        auto request = requestTo(server, 60, 60);
        request.cancel = &cancel;
        HTTPTransferEnd end{};

        std::thread canceller([&cancel] {
            // Gives the transfer time to connect and settle into its wait, so that the trigger has
            // to wake it.
            std::this_thread::sleep_for(300ms);
            cancel.trigger();
        });
        double seconds = secondsTaken([&] { end = performLoopbackTransfer(request, receiver); });
        // Joined before the checks and the end of the scope, because destroying a thread that is
        // still joinable terminates the program.
        canceller.join();

        EXPECT_EQ(end, HTTPTransferEnd::failed) << answer.size();
        EXPECT_LT(seconds, 0.9) << answer.size() << ": woken by the cancel, not by the next look at the clocks";
    }
}

TEST(LoopbackHTTPClient, TheLimitGivesUpOnAnAnswerThatKeepsTrickling) {
    std::vector<Piece> trickle{{"HTTP/1.1 200 OK\r\n\r\n"}};
    for (int index = 0; index < 100; ++index) trickle.push_back({"x", 50ms});
    CannedHTTPServer server(trickle, AfterAnswer::close);
    RecordingReceiver receiver;
    HTTPTransferEnd end{};

    double seconds = secondsTaken([&] { end = performLoopbackTransfer(requestTo(server, 1, 0.5), receiver); });

    EXPECT_EQ(end, HTTPTransferEnd::gaveUp);
    EXPECT_GE(seconds, 0.45);
    EXPECT_LT(seconds, 3.0);
}

TEST(LoopbackHTTPClient, RefusesRequestsThatWouldSplitOrReframeWithoutConnecting) {
    std::vector<std::pair<const char*, LoopbackTransferRequest>> refused;
    CannedHTTPServer server({{"HTTP/1.1 204 No Content\r\n\r\n"}}, AfterAnswer::close);
    // The client writes or controls these headers itself. The lower-case "connection" shows that
    // names are matched without regard to case.
    for (const char* owned : {"Host", "connection", "Content-Length", "Transfer-Encoding"}) {
        auto request = requestTo(server);
        request.headers = {{owned, "1"}};
        refused.emplace_back(owned, request);
    }
    auto splitValue = requestTo(server);
    // The explicit length of 3 keeps the NUL and the "b"; built from the literal alone, the string
    // would stop at "a".
    splitValue.headers = {{"X-Note", std::string("a\0b", 3)}};
    refused.emplace_back("NUL in a value", splitValue);
    auto spacedTarget = requestTo(server);
    // Written as it stands, this would end the request line early and leave the client's own
    // version text on a line of its own.
    spacedTarget.target = "/a HTTP/1.0\r\n";
    refused.emplace_back("target with a space", spacedTarget);
    auto relativeTarget = requestTo(server);
    relativeTarget.target = "api";
    refused.emplace_back("target without a slash", relativeTarget);
    auto splitMethod = requestTo(server);
    // This would put a whole request ahead of the intended one on the same connection.
    splitMethod.method = "GET /x HTTP/1.1\r\n\r\nGET";
    refused.emplace_back("method with a request in it", splitMethod);

    for (const auto& [description, request] : refused) {
        RecordingReceiver receiver;
        EXPECT_EQ(performLoopbackTransfer(request, receiver), HTTPTransferEnd::notSent) << description;
    }
    // The server was listening throughout, so a connection it had accepted would show here.
    EXPECT_FALSE(server.connected());
}

}  // namespace
