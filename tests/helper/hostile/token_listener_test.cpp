// The pairing token goes only to a listener that belongs to this user: any program of another
// user could be listening on the API port and would otherwise be handed the secret.

#include <gtest/gtest.h>

#include <unistd.h>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "helper/hostile/bounded_reply.h"
#include "http/loopback_http.h"
#include "support/servers/fake_server_control.h"
#include "support/servers/node_fake_process.h"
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

    // Read over a plain socket, since the helper's own client sends another user's listener nothing.
    nlohmann::json tokensReceived() const { return FakeServerControl(server->port()).get("/__hostile/tokens"); }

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
    // Nothing goes out at all: whatever that program answered would be another user's.
    EXPECT_FALSE(requestWithToken());
    const KivControlHelper helper(environment);
    EXPECT_FALSE(boundedMediaRequest(helper, "/api/media/m1/content?variant=preview", kListenerToken, 5, 1024));

    const nlohmann::json status = boundedReply(runHelper({"status"}, environment));
    EXPECT_EQ(status.value("ok", false), true);
    EXPECT_EQ(tokensReceived(), nlohmann::json::array());
}

}  // namespace
