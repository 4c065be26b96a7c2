#pragma once
// The outside services on loopback for the gallery and update tests: a Node HTTPS server with a
// self-signed certificate for 127.0.0.1 that each test makes with openssl, answers the test writes
// as routes, and a log of every request it received. The helper trusts the certificate only through
// the test home's KIV_CONTROL_TEST_CA_FILE.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "support/servers/node_fake_process.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/servers/test_certificate.h"
#include "support/test_files.h"
#include "updates/update_addresses.h"

class OutsideHTTPSFake {
public:
    explicit OutsideHTTPSFake(const std::filesystem::path& folder) : folder_(folder) {
        makeTestCertificate(certificateFile(), keyFile());
        writeFile(routesFile(), "{}");
        writeFile(logFile(), "");
        start();
    }

    // https://127.0.0.1:<port><path>
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    std::filesystem::path certificateFile() const { return folder_ / "cert.pem"; }

    // Answers `path` (query included) as the route says from the next request on.
    void answer(const std::string& path, const nlohmann::json& route) {
        routes_[path] = route;
        writeFile(routesFile(), routes_.dump());
    }

    // The paths requested so far, in order.
    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> paths;
        for (const auto& entry : requests()) paths.push_back(entry.at("path").get<std::string>());
        return paths;
    }
    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> entries;
        std::istringstream lines(readFile(logFile()));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) entries.push_back(nlohmann::json::parse(line));
        }
        return entries;
    }

    // Stops the server: its port then refuses connections, as an unreachable service does.
    void stop() { process_.reset(); }

    // The test home's environment with the helper pointed at this server's catalog and certificate.
    Environment environment(const TempHome& home) const {
        auto environment = home.environment();
        environment[update_addresses::testCatalogURLVariable] = url("/pets/catalog.v2.json");
        environment[update_addresses::testCertificateAuthorityVariable] = certificateFile().string();
        environment.erase(update_addresses::appcastVariable);
        return environment;
    }

private:
    std::filesystem::path keyFile() const { return folder_ / "key.pem"; }
    std::filesystem::path routesFile() const { return folder_ / "routes.json"; }
    std::filesystem::path logFile() const { return folder_ / "requests.jsonl"; }

    void start() {
        process_ = std::make_unique<NodeFakeProcess>(
            "outside-https-server.js",
            std::vector<std::string>{"--key", keyFile().string(), "--cert", certificateFile().string(), "--routes",
                                     routesFile().string(), "--log", logFile().string()});
        port_ = process_->port();
    }

    std::filesystem::path folder_;
    nlohmann::json routes_ = nlohmann::json::object();
    std::unique_ptr<NodeFakeProcess> process_;
    int port_ = 0;
};

// The helper's one reply line as JSON (a discarded value when it is not one line of JSON).
inline nlohmann::json outsideReplyOf(const ProgramRun& run) {
    return nlohmann::json::parse(run.standardOutput, nullptr, false);
}
