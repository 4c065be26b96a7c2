// The size-capped media download: the cap holds whether the length is announced or streamed,
// short or broken bodies give nothing, and bytes are handed back as they came.

#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "loopback_test_support.h"

namespace {

using nlohmann::json;

// Scripts answers on the fixture's loopback server, fetches a path through boundedMediaRequest and
// checks the optional response. Results fall into three groups: a response with its bytes, a 413
// without data once the cap is passed, and no response when the body breaks off, the server hangs
// or the path is malformed. Tests that loop over rules reuse one path, so they reset the server
// before scripting the next rule. The request log shows what was really sent.
constexpr std::int64_t cap = 100;

// Gives count script entries of size letters each, so chunksOf(3, 50) streams 150 bytes. The
// doubled braces make each entry an object with the key "text"; a single pair would become a
// two-element array.
json chunksOf(size_t count, size_t size) {
    json chunks = json::array();
    for (size_t index = 0; index < count; ++index) chunks.push_back({{"text", std::string(size, 'c')}});
    return chunks;
}

// An expectedData of nullopt means the data was withheld, which differs from a body that is there
// but has no bytes.
struct CapCase {
    const char* description;
    json rule;
    int expectedStatus;
    std::optional<std::string> expectedData;
};

// The cap is inclusive: 100 bytes pass and 101 do not, and streamed chunks of 50 pass at two but
// not at three. No rule scripts a 413, so that status has to come from the download itself.
TEST_F(LoopbackServerTest, BoundedDownloadHoldsItsCap) {
    const CapCase cases[] = {
        {"announced, exactly the cap", {{"body", std::string(cap, 'a')}}, 200, std::string(cap, 'a')},
        {"announced, one byte over", {{"body", std::string(cap + 1, 'a')}}, 413, std::nullopt},
        {"streamed, exactly the cap", {{"chunks", chunksOf(2, cap / 2)}}, 200, std::string(cap, 'c')},
        {"streamed past the cap", {{"chunks", chunksOf(3, cap / 2)}}, 413, std::nullopt},
        {"no content", {{"status", 204}}, 204, ""},
        {"JSON is kept as bytes", {{"json", {{"a", 1}}}}, 200, R"({"a":1})"},
        {"error status with text", {{"status", 404}, {"body", "missing"}}, 404, "missing"},
    };
    for (const auto& testCase : cases) {
        server.reset();
        // The cases are const and leave out the path, so it is added to a copy.
        json rule = testCase.rule;
        rule["path"] = "/media";
        server.script(json::array({rule}));

        auto response = boundedMediaRequest(helper, "/media", "token", 5, cap);

        ASSERT_TRUE(response) << testCase.description;
        EXPECT_EQ(response->status, testCase.expectedStatus) << testCase.description;
        EXPECT_EQ(response->data, testCase.expectedData) << testCase.description;
        // The bytes arrive in data alone; body has to stay empty even for the JSON answer.
        EXPECT_FALSE(response->body) << testCase.description;
    }
}

// The two chunks hold two bytes in all, far below the cap, so counting received bytes could not
// trigger the refusal; the announced length has to.
TEST_F(LoopbackServerTest, BoundedDownloadRefusesAnOversizedAnnouncementAtTheHead) {
    // The body would take five seconds to come; refusing at the head never waits for it.
    server.script(json::array({{{"path", "/huge"},
                                {"contentLength", 1'000'000'000},
                                {"chunks", json::array({{{"text", "a"}}, {{"text", "b"}, {"delayMs", 5000}}})}}}));
    std::optional<HTTPResponse> response;

    double seconds = secondsTaken([&] { response = boundedMediaRequest(helper, "/huge", "token", 1, cap); });

    ASSERT_TRUE(response);
    // A wait that runs out gives no response, as the hung-server test shows, so a 413 here also
    // rules out a timeout.
    EXPECT_EQ(response->status, 413);
    EXPECT_FALSE(response->data);
    EXPECT_LT(seconds, 2.5);  // the body's five seconds were never waited for
}

TEST_F(LoopbackServerTest, BoundedDownloadSendsOnlyTheToken) {
    server.script(json::array({{{"path", "/media"}, {"body", "x"}}}));

    ASSERT_TRUE(boundedMediaRequest(helper, "/media?id=1", "secret", 5, cap));

    auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"], "GET");
    EXPECT_EQ(log[0]["path"], "/media?id=1");
    // The comparison covers the whole list, so one more caller header would fail it. json::array
    // keeps the pair as an inner array, where plain braces would turn it into an object.
    EXPECT_EQ(headersSentByCaller(log[0]), json::array({{"X-KIV-Token", "secret"}}));
}

// The first rule announces 1000 bytes but sends 600. Both are under the 10,000 cap used here, so
// the missing response comes from the broken body and not from the cap.
TEST_F(LoopbackServerTest, BoundedDownloadGivesNothingForABrokenBody) {
    const json rules[] = {
        {{"contentLength", 1000}, {"body", std::string(600, 'x')}},
        {{"destroyAfterHead", true}},
    };
    for (const auto& rule : rules) {
        server.reset();
        json scripted = rule;
        scripted["path"] = "/media";
        server.script(json::array({scripted}));

        EXPECT_FALSE(boundedMediaRequest(helper, "/media", "token", 5, 10'000)) << rule.dump();
    }
}

TEST_F(LoopbackServerTest, BoundedDownloadReturnsARedirectWithoutFollowingIt) {
    // The target is on the same server, so a followed redirect would show up as a second request
    // in its log.
    std::string target = "http://127.0.0.1:" + std::to_string(server.port()) + "/elsewhere";
    server.script(json::array({{{"path", "/media"}, {"status", 302}, {"headers", {{"Location", target}}}},
                               {{"path", "/elsewhere"}, {"body", "moved"}}}));

    auto response = boundedMediaRequest(helper, "/media", "secret", 5, cap);

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(response->headers["location"], target);
    EXPECT_EQ(server.requests().size(), 1u) << "the token must not travel to the redirect target";
}

TEST_F(LoopbackServerTest, BoundedDownloadGivesNothingFromAHungServer) {
    server.script(json::array({{{"path", "/media"}, {"hang", true}}}));
    std::optional<HTTPResponse> response;

    double seconds = secondsTaken([&] { response = boundedMediaRequest(helper, "/media", "token", 1, cap); });

    EXPECT_FALSE(response);
    EXPECT_LT(seconds, 3.0);
}

// A space would end the target early in the request line. The empty log shows that the refusal
// comes before any request reaches the server.
TEST_F(LoopbackServerTest, BoundedDownloadRefusesAMalformedPath) {
    EXPECT_FALSE(boundedMediaRequest(helper, "/media file", "token", 5, cap));
    EXPECT_EQ(server.requests(), json::array());
}

}  // namespace
