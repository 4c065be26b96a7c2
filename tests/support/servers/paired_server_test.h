#pragma once
// The real helper against the scripted fake server, in a test home that holds the server's pairing
// token: runs one subcommand whole, scripts a route's answer and reads back what the helper sent.
// The helper suites of each command family derive their fixture from it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/kiv_control_helper.h"
#include "support/servers/fake_server.h"
#include "support/helper_reply.h"
#include "support/temp_home.h"
#include "support/test_files.h"

class PairedServerTest : public ::testing::Test {
protected:
    // `healthy` scripts "/api/health" to answer "ok" for the whole test, as most commands probe it.
    PairedServerTest(std::string token, bool healthy) : token_(std::move(token)), healthy_(healthy) {}

    TempHome home;
    FakeServer server;

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment(home));
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL(), token_);
        if (healthy_) server.script(nlohmann::json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    // The reply of one run; its exit status must match `ok` (1 only for a thrown error).
    nlohmann::json run(const Arguments& args, const std::optional<std::string>& standardInput = std::nullopt) const {
        return runHelperForReply(args, server.helperEnvironment(home), standardInput);
    }

    // `path` (with "?" also matched on its query) answers with `answer`'s fields, `times` times or
    // (0) until a newer rule replaces it.
    void answer(const std::string& path, nlohmann::json answer, int times = 0) const {
        answer["path"] = path;
        if (times > 0) answer["times"] = times;
        server.script(nlohmann::json::array({answer}));
    }

    // The requests whose path (query left out) is `path`, oldest first.
    nlohmann::json requestsTo(const std::string& path) const { return server.requestsTo(path); }

private:
    std::string token_;
    bool healthy_;
};
