// The pairing token goes only to a listener that belongs to this user: any program of another
// user could be listening on the API port and would otherwise be handed the secret.

#include <gtest/gtest.h>

#include <unistd.h>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "helper/hostile/bounded_reply.h"
#include "http/loopback_http.h"
#include "support/node_fake_process.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

const std::string kListenerToken = "0123456789abcdef0123456789abcdef";
constexpr uid_t kOtherUser = 65534;

class TokenListener : public ::testing::Test {
protected:
    // A server that answers 401 to everything and remembers every token it was sent, listening as
    // `user`.
    void listenAs(uid_t user) {
        server.emplace("hostile-server.js",
                       std::vector<std::string>{"--mode", "unauthorised", "--uid", std::to_string(user)});
        writeFile(home.path() / ".kiv-glasses/.env", "KIV_API_TOKEN=" + kListenerToken + "\n");
        environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(server->port());
    }

    nlohmann::json tokensReceived() const {
        const KivControlHelper probe(environment);
        const auto answer = localServerRequest(probe, "/__hostile/tokens", HTTPRequestOptions{});
        if (!answer || !answer->data) return nullptr;
        return nlohmann::json::parse(*answer->data);
    }

    std::optional<HTTPResponse> requestWithToken() const {
        const KivControlHelper helper(environment);
        HTTPRequestOptions options;
        options.token = kListenerToken;
        options.headers = {{"x-kiv-token", kListenerToken}};
        return localServerRequest(helper, "/api/maintenance/status", options);
    }

    TempHome home;
    std::optional<NodeFakeProcess> server;
    Environment environment;
};

TEST_F(TokenListener, TheUsersOwnListenerGetsIt) {
    listenAs(geteuid());
    const auto answer = requestWithToken();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
    EXPECT_EQ(tokensReceived(), nlohmann::json::array({kListenerToken}));
}

TEST_F(TokenListener, AListenerOfAnotherUserNeverGetsIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    listenAs(kOtherUser);
    // The request still goes out, without the token, and the answer is the server's own.
    const auto answer = requestWithToken();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);

    const nlohmann::json status = boundedReply(runHelper({"status"}, environment));
    EXPECT_EQ(status.value("ok", false), true);
    EXPECT_EQ(tokensReceived(), nlohmann::json::array());
}

}  // namespace
