#pragma once
// A helper on a fresh test home pointed at the fake server (restartable), with a hand-moved clock,
// a pairing token on request and a tool folder of stand-in programs at the front of its PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "support/servers/fake_server.h"
#include "support/manual_helper_clock.h"
#include "support/stand_ins.h"
#include "support/temp_home.h"

class MaintenanceServerTest : public ::testing::Test {
protected:
    static constexpr const char* kToken = "pairing-token-0123456789abcdef";

    MaintenanceServerTest() {
        environment_ = server.helperEnvironment(home);
        environment_["PATH"] = tools().string() + ":/usr/bin:/bin";
        std::filesystem::create_directories(tools());
    }

    // Built on first use, so that a test can change the environment and the tools before.
    KivControlHelper& helper() {
        if (!helper_) helper_ = std::make_unique<KivControlHelper>(environment_, clock);
        return *helper_;
    }

    std::filesystem::path tools() const { return home.path() / "tools"; }
    void installTools(const std::vector<std::string>& programs) const { linkStandIns(tools(), programs); }

    void writeToken() const {
        auto env = home.path() / ".kiv-glasses" / ".env";
        std::filesystem::create_directories(env.parent_path());
        std::ofstream(env) << "PORT=3141\nKIV_API_TOKEN=" << kToken << "\n";
    }

    // The requests the server received, without the control calls.
    nlohmann::json requestsTo(const std::string& path) const {
        nlohmann::json matching = nlohmann::json::array();
        for (const auto& request : server.requests()) {
            std::string requestPath = request.at("path");
            if (requestPath == path || (path.back() == '/' && requestPath.rfind(path, 0) == 0)) matching.push_back(request);
        }
        return matching;
    }

    static std::string header(const nlohmann::json& request, const std::string& lowerCaseName) {
        return request.at("headers").value(lowerCaseName, std::string("(absent)"));
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TempHome home;
    // With a state file in the test home, so that server.restart() carries a committed operation.
    FakeServer server{home.path() / "fake-server-state.json"};
    ManualHelperClock clock;
    Environment environment_;

private:
    std::unique_ptr<KivControlHelper> helper_;
};
