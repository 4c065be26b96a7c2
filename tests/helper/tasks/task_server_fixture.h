#pragma once
// The task, domain and brief commands against the scripted fake server (see PairedServerTest): the
// built helper run whole, or its request wrappers called in-process on a clock the test moves.

#include "support/servers/paired_server_test.h"

inline constexpr const char* kTaskToken = "task-pairing-token-0123456789abcdef";

class TaskServerTest : public PairedServerTest {
protected:
    TaskServerTest() : PairedServerTest(kTaskToken, false) {}

    // The message of a run that must fail.
    std::string failure(const Arguments& args, const std::optional<std::string>& standardInput = std::nullopt) const {
        const nlohmann::json reply = run(args, standardInput);
        EXPECT_EQ(reply["ok"], false) << reply.dump();
        EXPECT_EQ(reply["details"], nlohmann::json::object());
        return reply["message"];
    }

    // The one request the server received.
    nlohmann::json onlyRequest() const {
        const nlohmann::json all = server.requests();
        EXPECT_EQ(all.size(), 1u) << all.dump();
        return all.empty() ? nlohmann::json::object() : all[0];
    }
};
