#pragma once
// The real helper against the scripted fake server in a test home with a pairing token: runs one
// subcommand, scripts one route's answer, and reads back what the helper sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/kiv_control_helper.h"
#include "support/fake_server.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"

inline constexpr const char* kMeetingToken = "meeting-pairing-token-0123456789abcdef";

class MeetingServerTest : public ::testing::Test {
protected:
    TempHome home;
    FakeServer server;

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment(home));
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL, kMeetingToken);
        server.script(nlohmann::json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    // The reply of one run; its exit status must match `ok` (1 only for a thrown error).
    nlohmann::json run(const Arguments& args) const {
        const ProgramRun program = runHelper(args, server.helperEnvironment(home));
        const nlohmann::json reply = nlohmann::json::parse(program.standardOutput);
        EXPECT_EQ(program.exitStatus, reply["ok"] == true ? 0 : 1) << program.standardOutput << program.standardError;
        return reply;
    }

    // Scripts `path` (with "?" also matched on its query) to answer once with `answer`'s fields.
    void answerOnce(const std::string& path, nlohmann::json answer) const {
        answer["path"] = path;
        answer["times"] = 1;
        server.script(nlohmann::json::array({answer}));
    }

    // The requests whose path (query left out) is `path`, oldest first.
    nlohmann::json requestsTo(const std::string& path) const {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& request : server.requests()) {
            const std::string sent = request["path"];
            if (sent.substr(0, sent.find('?')) == path) found.push_back(request);
        }
        return found;
    }
};
