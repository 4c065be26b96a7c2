#pragma once
// What the loopback HTTP tests share: a helper pointed at a fresh fake server under a test home,
// and a stopwatch for the time-out cases.

#include <chrono>
#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "support/servers/fake_server.h"
#include "support/temp_home.h"

class LoopbackServerTest : public ::testing::Test {
protected:
    TempHome home;
    FakeServer server;
    KivControlHelper helper{server.helperEnvironment(home)};

    // The request log's headers in the order sent, without those of the connection: Host (always
    // first), Connection and Content-Length (which belongs to the body, not to the caller).
    static nlohmann::json headersSentByCaller(const nlohmann::json& loggedRequest) {
        nlohmann::json headers = nlohmann::json::array();
        for (const auto& pair : loggedRequest.at("rawHeaders")) {
            if (pair[0] != "Host" && pair[0] != "Connection" && pair[0] != "Content-Length") headers.push_back(pair);
        }
        return headers;
    }
};

// Seconds that `call` took on the steady clock.
template <typename Call>
double secondsTaken(Call&& call) {
    auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
