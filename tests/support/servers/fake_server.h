#pragma once
// The scriptable fake Kiv server (tests/fakes/fake-server.js) as a test fixture: started on a
// free loopback port, scripted and read back over its control routes, stopped on destruction.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "support/servers/node_fake_process.h"

class TempHome;

class FakeServer {
public:
    // Starts the server and waits for its port; throws std::runtime_error when it cannot.
    FakeServer();
    // The same with a state file, so that a restart carries the committed maintenance operation.
    explicit FakeServer(const std::filesystem::path& stateFile);

    int port() const { return process_->port(); }
    // Stops the process and starts a new one on the same port with the same state file: a server
    // restart, with a new boot and instance identity and the settings, rules and log forgotten.
    void restart();
    // Adds route rules (a JSON list; see fake-server/scripted-routes.js); newer rules win.
    void script(const nlohmann::json& rules) const;
    // Every request the server received apart from control calls, oldest first: method, path
    // (with query), headers, rawHeaders ([name, value] in the order sent) and body.
    nlohmann::json requests() const;
    // The requests whose path, query left out, is `path`, oldest first.
    nlohmann::json requestsTo(const std::string& path) const;
    // Changes the settings of the stateful routes (token, maintenance status keys, provider
    // answers; see fake-server/server-state.js) and returns the fake's identity and version.
    nlohmann::json configure(const nlohmann::json& settings) const;
    // Forgets every rule, setting and the request log.
    void reset() const;

    // The test home's environment with the helper pointed at this server.
    Environment helperEnvironment(const TempHome& home) const;

private:
    std::vector<std::string> arguments_;
    std::optional<NodeFakeProcess> process_;
};
