#pragma once
// The fake server's control routes (tests/fakes/fake-server/control-routes.js and the settings of
// server-state.js) reached at a port, whoever started the server: the test itself or the service
// manager. A plain socket client of its own, so scripting never depends on the HTTP code under test.

#include <nlohmann/json.hpp>
#include <string>

class FakeServerControl {
public:
    explicit FakeServerControl(int port) : port_(port) {}

    // Adds route rules (a JSON list; see fake-server/scripted-routes.js); newer rules win.
    void script(const nlohmann::json& rules) const;
    // Every request the server received apart from control calls, oldest first.
    nlohmann::json requests() const;
    // The requests whose path, query left out, is `path`, oldest first.
    nlohmann::json requestsTo(const std::string& path) const;
    // Changes the settings of the stateful routes; returns the fake's identity and version.
    nlohmann::json configure(const nlohmann::json& settings) const;
    // Forgets every rule, setting and the request log.
    void reset() const;
    // Sends the answers of the drains held by the setting drainReplyHeld; how many there were.
    int answerHeldDrains() const;
    // A GET of another route of the fakes' own over the same plain socket (the hostile server's
    // record of tokens, which the helper's client never asks of another user's listener).
    nlohmann::json get(const std::string& path) const { return call("GET", path, ""); }

private:
    // One control call; the answer's JSON, or std::runtime_error unless it was HTTP 200.
    nlohmann::json call(const std::string& method, const std::string& path, const std::string& body) const;

    int port_;
};
