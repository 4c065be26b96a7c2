#pragma once
// The task, domain and brief commands against the scripted fake server in a test home with a
// pairing token: the built helper run whole, or its request wrappers called in-process on a clock
// the test moves, and what reached the server read back.

#include <gtest/gtest.h>

#include <string>

#include "frame/kiv_control_helper.h"
#include "support/fake_server.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"

inline constexpr const char* kTaskToken = "task-pairing-token-0123456789abcdef";

class TaskServerTest : public ::testing::Test {
protected:
    TempHome home;
    FakeServer server;

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment(home));
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL, kTaskToken);
    }

    // The reply of one run; its exit status must match `ok` (1 only for a thrown error).
    nlohmann::json run(const Arguments& args, const std::optional<std::string>& standardInput = std::nullopt) const {
        const ProgramRun program = runHelper(args, server.helperEnvironment(home), standardInput);
        const nlohmann::json reply = nlohmann::json::parse(program.standardOutput);
        EXPECT_EQ(program.exitStatus, reply["ok"] == true ? 0 : 1) << program.standardOutput << program.standardError;
        return reply;
    }

    // The message of a run that must fail.
    std::string failure(const Arguments& args, const std::optional<std::string>& standardInput = std::nullopt) const {
        const nlohmann::json reply = run(args, standardInput);
        EXPECT_EQ(reply["ok"], false) << reply.dump();
        EXPECT_EQ(reply["details"], nlohmann::json::object());
        return reply["message"];
    }

    // `path` (with "?" also matched on its query) answers with `answer`'s fields, `times` times or
    // (0) until told otherwise.
    void answer(const std::string& path, nlohmann::json answer, int times = 0) const {
        answer["path"] = path;
        if (times > 0) answer["times"] = times;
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

    // The one request the server received.
    nlohmann::json onlyRequest() const {
        const nlohmann::json all = server.requests();
        EXPECT_EQ(all.size(), 1u) << all.dump();
        return all.empty() ? nlohmann::json::object() : all[0];
    }
};
