// Starts and drives the fake server for helper tests; the control calls go through
// FakeServerControl, never through the HTTP code under test.

#include "support/servers/fake_server.h"

#include "support/servers/fake_server_control.h"
#include "support/temp_home.h"

FakeServer::FakeServer() { process_.emplace("fake-server.js", arguments_); }

// The state file option is kept in arguments_, so that a restart passes it again.
FakeServer::FakeServer(const std::filesystem::path& stateFile) : arguments_{"--state-file", stateFile.string()} {
    process_.emplace("fake-server.js", arguments_);
}

void FakeServer::restart() {
    // The port has to be read before reset() destroys the process object that knows it. The old
    // process must also be gone before the new one starts, as both use the same port.
    const std::string port = std::to_string(process_->port());
    process_.reset();
    // A copy takes the port option; adding it to arguments_ itself would pile up one more pair
    // with each restart.
    std::vector<std::string> arguments = arguments_;
    arguments.insert(arguments.end(), {"--port", port});
    process_.emplace("fake-server.js", arguments);
}

void FakeServer::script(const nlohmann::json& rules) const { FakeServerControl(port()).script(rules); }

nlohmann::json FakeServer::requests() const { return FakeServerControl(port()).requests(); }

nlohmann::json FakeServer::requestsTo(const std::string& path) const {
    return FakeServerControl(port()).requestsTo(path);
}

nlohmann::json FakeServer::configure(const nlohmann::json& settings) const {
    return FakeServerControl(port()).configure(settings);
}

void FakeServer::reset() const { FakeServerControl(port()).reset(); }

Environment FakeServer::helperEnvironment(const TempHome& home) const {
    Environment environment = home.environment();
    // Set after the home's own variables are copied, so this port wins over one already there.
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port());
    return environment;
}
