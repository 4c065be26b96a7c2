#pragma once
// The scriptable fake Kiv server (tests/fakes/fake-server.js) as a test fixture: started on a
// free loopback port, scripted and read back over its control routes, stopped on destruction.

#include <nlohmann/json.hpp>
#include <string>

#include "frame/environment.h"
#include "support/node_fake_process.h"

class TempHome;

class FakeServer {
public:
    // Starts the server and waits for its port; throws std::runtime_error when it cannot.
    FakeServer();

    int port() const { return process_.port(); }
    // Adds route rules (a JSON list; see fake-server/scripted-routes.js); newer rules win.
    void script(const nlohmann::json& rules) const;
    // Every request the server received apart from control calls, oldest first: method, path
    // (with query), headers, rawHeaders ([name, value] in the order sent) and body.
    nlohmann::json requests() const;
    // Changes the settings of the stateful routes (token, maintenance status keys, provider
    // answers; see fake-server/server-state.js) and returns the fake's identity and version.
    nlohmann::json configure(const nlohmann::json& settings) const;
    // Forgets every rule, setting and the request log.
    void reset() const;

    // The test home's environment with the helper pointed at this server.
    Environment helperEnvironment(const TempHome& home) const;

private:
    nlohmann::json control(const std::string& method, const std::string& path, const std::string& body) const;

    NodeFakeProcess process_;
};
