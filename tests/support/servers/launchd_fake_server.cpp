// Bootstraps the fake server as the server job of a test home and waits for it to answer.

#include "support/servers/launchd_fake_server.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "launch/launchd_control.h"
#include "support/servers/node_fake_process.h"
#include "support/temp_home.h"
#include "support/unused_port.h"
#include "support/build_tree.h"

namespace {

// Each wait for a boot gets this long, counted from the start of that wait.
constexpr auto startTimeout = std::chrono::seconds(15);

// Builds the job's command line. A direct launch makes node the job's own process; the other form
// puts a shell in between, with node as its child.
std::vector<std::string> programArguments(LaunchdFakeServer::Launch launch, int port) {
    const auto node = programOnPath("node");
    if (!node) throw std::runtime_error("node was not found on PATH; the Node fakes need it");
    const std::string script = std::string(kiv_build::fakesFolder) + "/fake-server.js";
    const std::string portText = std::to_string(port);
    if (launch == LaunchdFakeServer::Launch::direct) return {*node, script, "--port", portText};
    // The trailing command keeps the shell alive as the job's own process.
    return {"/bin/sh", "-c", "'" + *node + "' '" + script + "' --port " + portText + "; exit 0"};
}

// Describes the server as a launchd job under the helper's own label, so that the helper's service
// calls act on the fake. The state file lies in the test home and reaches the server through the
// job's environment.
void writeServerPlist(const KivControlHelper& helper, const std::vector<std::string>& programArguments,
                      const Environment& jobVariables) {
    PropertyListArray arguments;
    for (const auto& argument : programArguments) arguments.push_back({argument});
    const std::string stateFile = (helper.home() / "fake-server-state.json").string();
    PropertyListDictionary variables{{"KIV_FAKE_SERVER_STATE", {stateFile}}};
    // Applied after the state file variable, so a test may replace that one as well.
    for (const auto& [key, value] : jobVariables) variables[key] = PropertyListValue{value};
    PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::label)}},
                                 {"ProgramArguments", {arguments}},
                                 {"EnvironmentVariables", {variables}},
                                 {"RunAtLoad", {true}}};
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before launchd is asked to read it.
    std::ofstream(helper.paths().plistURL()) << serializePropertyList({agent}, PropertyListFormat::xml).value();
}

// This boot's identifier, or nothing while the server does not answer.
std::optional<std::string> answeringBoot(const FakeServerControl& control) {
    try {
        // An empty settings object is sent just to get the identity back. A refused connection, a
        // timeout and an unusable answer all arrive as exceptions and count as no answer yet.
        return control.configure(nlohmann::json::object()).at("bootId").get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Waits until a boot other than `previous` answers; throws std::runtime_error when none does in time.
void awaitBoot(const FakeServerControl& control, const std::optional<std::string>& previous, int port) {
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    for (;;) {
        const auto boot = answeringBoot(control);
        // After a restart request the old process may still answer for a moment, so its identifier
        // must not count. With nothing in `previous`, the first boot that answers is accepted.
        if (boot && boot != previous) return;
        // Checked after the attempt, so the server is asked at least once.
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("the fake server run by kiv-launchd did not answer on port " + std::to_string(port));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

// The steps build on each other: the port goes into the environment before the helper is made from
// it, the service manager is chosen before the first service call, and the folders exist before
// the property list is written.
LaunchdFakeServer::LaunchdFakeServer(const TempHome& home, Launch launch, const Environment& jobVariables)
    : port_(unusedLoopbackPort()), control_(port_), environment_(home.environment()) {
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port_);
    launchd_ = std::make_unique<KivControlHelper>(environment_);
    launchd_->useServiceManager(ServiceManager(kiv_build::launchdBinary));
    launchd_->ensureDirectories();
    writeServerPlist(*launchd_, programArguments(launch, port_), jobVariables);
    bootstrapService(*launchd_, launchd_->paths().plistURL(), "launchd could not start the fake server: ");
    try {
        awaitBoot(control_, std::nullopt, port_);
    } catch (const std::runtime_error&) {
        // When a constructor throws, the destructor does not run, so the job has to be unloaded
        // here.
        launchctl(*launchd_, {"bootout", serviceTarget(*launchd_)});
        throw;
    }
}

void LaunchdFakeServer::restart() {
    // Read before the restart is requested; taken later, it could already be the new boot, and the
    // wait would then reject the very server it is waiting for.
    const auto previous = answeringBoot(control_);
    kickstartService(*launchd_, serviceTarget(*launchd_), true, "launchd could not restart the fake server: ");
    awaitBoot(control_, previous, port_);
}

// An exception leaving a destructor would terminate the test program, so a failed unload is
// swallowed.
LaunchdFakeServer::~LaunchdFakeServer() {
    // A job left loaded would outlive its home folder.
    try {
        launchctl(*launchd_, {"bootout", serviceTarget(*launchd_)});
    } catch (const std::exception&) {
    }
}
