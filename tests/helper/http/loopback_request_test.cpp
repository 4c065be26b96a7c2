// The loopback client against a scripted fake server: what goes out (headers, body, method),
// what comes back (any status, any body), and when it gives up.

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "loopback_test_support.h"

namespace {

using nlohmann::json;

// Each test scripts rules into a fake server, sends one request or a table of them through
// localServerRequest, and then compares the reply, the server's request log or the time taken. The
// rules must be in place before the call. The table tests that script their rules reset the server
// at the start of each round, so that a log or rule from one case can't satisfy the next. Whatever
// status the server sends counts as an answer, even when its body breaks off; an empty optional
// means that the request was refused, the connection failed or time ran out.
struct SentRequestCase {
    const char* description;
    HTTPRequestOptions options;
    // An array of [name, value] pairs, not an object: nlohmann::json sorts object keys, which
    // would lose the sending order under test.
    json expectedHeaders;
};

// A missing body stays distinct from an empty one. The other fields keep their defaults until a
// test overwrites them.
HTTPRequestOptions options(std::string method, std::optional<std::string> body = std::nullopt) {
    HTTPRequestOptions result;
    result.method = std::move(method);
    result.body = std::move(body);
    return result;
}

// Two headers have rival sources. X-KIV-Token comes from the token field and from headers, where
// "from-headers" wins but stays in the token's first place. Content-Type is "text/plain" in
// headers, but the JSON body turns it into "application/json", still ahead of X-Extra.
HTTPRequestOptions everyHeaderGiven() {
    auto result = options("POST", R"({"a":1})");
    result.token = "from-token";
    result.maintenanceLease = "lease";
    result.maintenanceOperation = "operation";
    result.maintenanceNonce = "nonce";
    result.headers = {{"X-KIV-Token", "from-headers"}, {"Content-Type", "text/plain"}, {"X-Extra", "extra"}};
    return result;
}

// curl takes a line "X-Empty:" with nothing after the colon as an order to leave the header out;
// sending it empty needs the form "X-Empty;".
HTTPRequestOptions emptyHeaderValue() {
    auto result = options("GET");
    result.headers = {{"X-Empty", ""}};
    return result;
}

TEST_F(LoopbackServerTest, SendsExactlyTheCallersHeadersInOrder) {
    const SentRequestCase cases[] = {
        {"nothing given: no header of the client's own", options("GET"), json::array()},
        {"headers entries replace the token and body replaces Content-Type, keeping first places",
         everyHeaderGiven(),
         json::array({{"X-KIV-Token", "from-headers"},
                      {"X-KIV-Maintenance-Lease", "lease"},
                      {"X-KIV-Maintenance-Operation", "operation"},
                      {"X-KIV-Maintenance-Nonce", "nonce"},
                      {"Content-Type", "application/json"},
                      {"X-Extra", "extra"}})},
        {"an empty value is sent empty, not dropped", emptyHeaderValue(), json::array({{"X-Empty", ""}})},
        // Large bodies are where curl would add "Expect: 100-continue" of its own.
        {"a large body adds only its content type", options("PUT", std::string(2'000'000, ' ') + "{}"),
         json::array({{"Content-Type", "application/json"}})},
    };
    for (const auto& testCase : cases) {
        // The check for exactly one logged request relies on this reset.
        server.reset();
        server.script(json::array({{{"path", "/echo"}, {"json", json::object()}}}));

        auto response = localServerRequest(helper, "/echo?x=%20y", testCase.options);

        ASSERT_TRUE(response) << testCase.description;
        auto log = server.requests();
        // An ASSERT, because the lines below index log[0], which needs an entry.
        ASSERT_EQ(log.size(), 1u) << testCase.description;
        EXPECT_EQ(log[0]["method"], testCase.options.method) << testCase.description;
        // The escape must arrive as it was given; escaping the route a second time would turn %20
        // into %2520.
        EXPECT_EQ(log[0]["path"], "/echo?x=%20y") << testCase.description;
        EXPECT_EQ(log[0]["body"], testCase.options.body.value_or("")) << testCase.description;
        EXPECT_EQ(headersSentByCaller(log[0]), testCase.expectedHeaders) << testCase.description;
    }
}

// The reply announces the 11 bytes of {"ok":true} but, being a HEAD reply, carries none of them. A
// client that waited for those bytes would run into the one-second time-out set here.
TEST_F(LoopbackServerTest, HeadAnswerEndsWithoutWaitingForItsAnnouncedBody) {
    server.script(json::array({{{"path", "/health"}, {"json", {{"ok", true}}}}}));
    auto request = options("HEAD");
    request.timeout = 1;

    auto response = localServerRequest(helper, "/health", request);

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->data, "") << "a HEAD answer is complete without a body";
    EXPECT_EQ(response->headers["content-length"], "11");
}

struct RequestAnswerCase {
    const char* description;
    // Holds no path; the loop adds the same one to each rule.
    json rule;
    int expectedStatus;
    // Set when the reply is a JSON object. Arrays, bare numbers, plain text and truncated JSON
    // leave the parsed body absent, without making the request fail.
    std::optional<json> expectedBody;
    // The raw text, kept even where parsing fails. A 204 gives "", which is not the same as no
    // data.
    std::optional<std::string> expectedData;
    // Set when the reply is an array made up of objects: [] gives 0, while [{"a":1},2] gives
    // nullopt because of the number.
    std::optional<size_t> expectedArrayLength;
};

TEST_F(LoopbackServerTest, ReturnsEveryAnswerAsItCame) {
    const RequestAnswerCase cases[] = {
        {"JSON object", {{"json", {{"a", 1}}}}, 200, json{{"a", 1}}, R"({"a":1})", std::nullopt},
        {"error status with a JSON object", {{"status", 404}, {"json", {{"error", "nope"}}}}, 404,
         json{{"error", "nope"}}, R"({"error":"nope"})", std::nullopt},
        {"server error with text", {{"status", 500}, {"body", "boom"}}, 500, std::nullopt, "boom", std::nullopt},
        {"no content", {{"status", 204}}, 204, std::nullopt, "", std::nullopt},
        {"empty array", {{"json", json::array()}}, 200, std::nullopt, "[]", 0},
        {"array of objects", {{"json", json::array({{{"a", 1}}, {{"b", 2}}})}}, 200, std::nullopt,
         R"([{"a":1},{"b":2}])", 2},
        {"array with a number", {{"json", json::array({{{"a", 1}}, 2})}}, 200, std::nullopt, R"([{"a":1},2])",
         std::nullopt},
        {"top-level number", {{"json", 12}}, 200, std::nullopt, "12", std::nullopt},
        {"truncated JSON", {{"body", R"({"a":)"}}, 200, std::nullopt, R"({"a":)", std::nullopt},
    };
    for (const auto& testCase : cases) {
        server.reset();
        // The table is const, so the path goes into a copy.
        json rule = testCase.rule;
        rule["path"] = "/answer";
        server.script(json::array({rule}));

        auto response = localServerRequest(helper, "/answer", options("GET"));

        ASSERT_TRUE(response) << testCase.description;
        EXPECT_EQ(response->status, testCase.expectedStatus) << testCase.description;
        EXPECT_EQ(response->body, testCase.expectedBody) << testCase.description;
        EXPECT_EQ(response->data, testCase.expectedData) << testCase.description;
        auto array = response->bodyArray();
        // Mapping to an optional size keeps an empty array (0) apart from a reply that is no array
        // of objects (nullopt).
        EXPECT_EQ(array ? std::optional<size_t>(array->size()) : std::nullopt, testCase.expectedArrayLength)
            << testCase.description;
    }
}

// Names are looked up in lower case whatever case the server used. The two values of X-Twice come
// out joined as "a, b", and the spaces around "v" are cut. The content type is not in the rule:
// the fake adds it for a JSON answer.
TEST_F(LoopbackServerTest, KeepsResponseHeadersUnderLowerCaseNames) {
    server.script(json::array({{{"path", "/h"},
                                {"json", json::object()},
                                {"headers", {{"X-Twice", json::array({"a", "b"})}, {"X-Padded", "  v  "}}}}}));

    auto response = localServerRequest(helper, "/h", options("GET"));

    ASSERT_TRUE(response);
    EXPECT_EQ(response->headers["content-type"], "application/json");
    EXPECT_EQ(response->headers["x-twice"], "a, b");
    EXPECT_EQ(response->headers["x-padded"], "v");
}

// One rule drops the connection right after the head, the other sends 600 of 1000 announced bytes.
// Even those 600 must not be handed on: absent data marks a broken body, whereas "" marks a
// complete but empty one.
TEST_F(LoopbackServerTest, BrokenAnswerAfterItsHeadStillGivesTheStatus) {
    const json rules[] = {
        {{"status", 201}, {"destroyAfterHead", true}},
        {{"status", 200}, {"contentLength", 1000}, {"body", std::string(600, 'x')}},
    };
    for (const auto& rule : rules) {
        server.reset();
        json scripted = rule;
        scripted["path"] = "/broken";
        server.script(json::array({scripted}));

        auto response = localServerRequest(helper, "/broken", options("GET"));

        ASSERT_TRUE(response) << rule.dump();
        EXPECT_EQ(response->status, rule["status"]) << rule.dump();
        EXPECT_FALSE(response->data) << rule.dump();
        EXPECT_FALSE(response->body) << rule.dump();
    }
}

TEST_F(LoopbackServerTest, RedirectIsTheAnswerAndIsNotFollowed) {
    // The target is a working route on the same fake, so a followed redirect would appear as a
    // second entry in the log.
    std::string target = "http://127.0.0.1:" + std::to_string(server.port()) + "/elsewhere";
    server.script(json::array({{{"path", "/start"}, {"status", 302}, {"headers", {{"Location", target}}}},
                               {{"path", "/elsewhere"}, {"json", json::object()}}}));
    auto request = options("GET");
    request.token = "secret";

    auto response = localServerRequest(helper, "/start", request);

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(response->headers["location"], target);
    auto log = server.requests();
    ASSERT_EQ(log.size(), 1u) << "the token must not travel to the redirect target: " << log.dump();
    EXPECT_EQ(log[0]["path"], "/start");
}

// Three delays of 400 ms add up to 1.2 seconds, more than the time-out of 1, yet each pause is
// shorter than it. When changing the numbers, keep each delay below the time-out and their sum
// above it.
TEST_F(LoopbackServerTest, IdleTimeOutAllowsASlowButSteadyAnswer) {
    server.script(json::array({{{"path", "/slow"},
                                {"chunks", json::array({{{"text", "a"}, {"delayMs", 400}},
                                                        {{"text", "b"}, {"delayMs", 400}},
                                                        {{"text", "c"}, {"delayMs", 400}}})}}}));
    auto request = options("GET");
    request.timeout = 1;

    auto response = localServerRequest(helper, "/slow", request);

    ASSERT_TRUE(response) << "no pause reached the one-second time-out, though the whole took longer";
    EXPECT_EQ(response->data, "abc");
}

TEST_F(LoopbackServerTest, HungServerGivesNothingAfterTheTimeOut) {
    server.script(json::array({{{"path", "/hang"}, {"hang", true}}}));
    auto request = options("GET");
    request.timeout = 1;
    std::optional<HTTPResponse> response;

    double seconds = secondsTaken([&] { response = localServerRequest(helper, "/hang", request); });

    EXPECT_FALSE(response);
    // The lower bound shows that the client really waited and did not fail at once; the upper one
    // shows that the requested second was used, not the default time-out.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 3.0);
}

// The steady rule needs 5 x 20 = 100 ms against a deadline of 50 ms. Unlike a broken body, a
// missed deadline gives no response, not even a status.
TEST_F(LoopbackServerTest, DeadlineBoundsTheWholeCall) {
    const json rules[] = {
        {{"hang", true}},
        // Steady progress does not stretch a deadline.
        {{"chunks", json::array({{{"text", "a"}, {"delayMs", 20}},
                                 {{"text", "b"}, {"delayMs", 20}},
                                 {{"text", "c"}, {"delayMs", 20}},
                                 {{"text", "d"}, {"delayMs", 20}},
                                 {{"text", "e"}, {"delayMs", 20}}})}},
    };
    for (const auto& rule : rules) {
        server.reset();
        json scripted = rule;
        scripted["path"] = "/late";
        server.script(json::array({scripted}));
        auto request = options("GET");
        // The deadline is an absolute uptime, so it is set anew right before each call. Set once
        // before the loop, it would have passed by the second rule, which would then be refused
        // unsent.
        request.deadlineUptime = helper.clock().uptime() + 0.05;
        std::optional<HTTPResponse> response;

        double seconds = secondsTaken([&] { response = localServerRequest(helper, "/late", request); });

        EXPECT_FALSE(response) << rule.dump();
        // The fault this catches is a wait for the whole 5-second time-out; the margin absorbs a
        // heavily loaded machine.
        EXPECT_LT(seconds, 1.5) << rule.dump();
    }
}

// The cases cover a deadline already passed, line breaks in a header value, token, method or
// route, a space in a header name or route, a route without its leading slash and a percent sign
// without two hex digits. The fake answers unscripted routes with 404, so a request that did go
// out would also yield a response and fail in the loop.
TEST_F(LoopbackServerTest, RefusedRequestsSendNothing) {
    auto pastDeadline = options("GET");
    pastDeadline.deadlineUptime = helper.clock().uptime() - 1;
    auto splitHeader = options("GET");
    splitHeader.headers = {{"X-Note", "a\r\nX-Injected: 1"}};
    auto splitToken = options("GET");
    splitToken.token = "token\nX-Injected: 1";
    auto badHeaderName = options("GET");
    badHeaderName.headers = {{"X Note", "a"}};
    auto splitMethod = options("GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET");

    const std::pair<const char*, HTTPRequestOptions> cases[] = {
        {"/api/health", pastDeadline},   {"/api/health", splitHeader}, {"/api/health", splitToken},
        {"/api/health", badHeaderName}, {"/api/health", splitMethod}, {"api/health", options("GET")},
        {"/a b", options("GET")},        {"/%zz", options("GET")},     {"/a\r\nb", options("GET")},
    };
    for (const auto& [path, request] : cases) {
        EXPECT_FALSE(localServerRequest(helper, path, request)) << path << " " << request.method;
    }
    // An empty optional alone could also mean a failed connection; the empty log shows that
    // nothing was sent.
    EXPECT_EQ(server.requests(), json::array());
}

// In UTF-8 "é" is the bytes C3 A9, hence %C3%A9 in both path and query. A C++ hex escape swallows
// each hex digit that follows it, so a letter from a to f right after \xa9 would change the byte.
TEST_F(LoopbackServerTest, BytesBeyondASCIIInARouteArePercentEscaped) {
    // A search for "café" must reach the server as the same text, not be refused.
    EXPECT_TRUE(localServerRequest(helper, "/caf\xc3\xa9?q=\xc3\xa9", options("GET")));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0]["path"], "/caf%C3%A9?q=%C3%A9");
}

TEST_F(LoopbackServerTest, UnknownRouteIsTheFakesNotFound) {
    auto response = localServerRequest(helper, "/api/unknown", options("GET"));

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(response->body, (json{{"error", "not_found"}}));
}

// Restores a variable of the test process's own environment, which curl reads for proxies.
class ScopedVariable {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; string
    // literals do.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may overwrite or free the text that getenv
        // points to.
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again, not left behind as an empty one.
    ~ScopedVariable() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// The proxy is a second fake without rules. A request sent through it would get 404 instead of 200
// and would appear in its log.
TEST_F(LoopbackServerTest, ProxyFromTheEnvironmentNeverSeesTheToken) {
    FakeServer proxy;
    std::string proxyURL = "http://127.0.0.1:" + std::to_string(proxy.port());
    ScopedVariable lower("http_proxy", proxyURL);
    ScopedVariable upper("HTTP_PROXY", proxyURL);
    ScopedVariable all("ALL_PROXY", proxyURL);
    server.script(json::array({{{"path", "/direct"}, {"json", json::object()}}}));
    auto request = options("GET");
    request.token = "secret";

    auto response = localServerRequest(helper, "/direct", request);

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(proxy.requests(), json::array());
}

// A port that is bound but not listening: connecting to it is refused at once.
class RefusingPort {
public:
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. Without
    // listen() a connection is refused, while the bound socket keeps the port from being given to
    // another program.
    RefusingPort() : descriptor_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing releases the port, so the object must outlive the request that is meant to be
    // refused.
    ~RefusingPort() { close(descriptor_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int descriptor_;
    int port_ = 0;
};

TEST(LoopbackRequest, RefusedConnectionGivesNothingAtOnce) {
    TempHome home;
    RefusingPort refusing;
    auto environment = home.environment();
    // The port has to be in the environment before the helper is built from it.
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(refusing.port());
    KivControlHelper helper(environment);
    std::optional<HTTPResponse> response;

    double seconds = secondsTaken([&] { response = localServerRequest(helper, "/api/health", options("GET")); });

    EXPECT_FALSE(response);
    // A refusal is known at once, so waiting for a time-out would exceed this bound.
    EXPECT_LT(seconds, 1.0);
}

}  // namespace
