#pragma once
// The fake server run as the managed server's launch agent by kiv-launchd in a test home, so that
// the helper finds launchd owning its listener as it does with the real server. Its state file
// lies in the test home, so a restart carries a committed operation. Booted out on destruction.

#include <memory>

#include "frame/environment.h"
#include "support/servers/fake_server_control.h"

class KivControlHelper;
class TempHome;

class LaunchdFakeServer {
public:
    // How the job runs the server: as the job's own process, or as a child of a shell that stays
    // the job's process, so that launchd owns the listener only through a descendant.
    enum class Launch { direct, throughShell };

    // Bootstraps the job and waits until the server answers; throws std::runtime_error when not.
    // `jobVariables` are added to the job's environment (what the loaded service reports).
    explicit LaunchdFakeServer(const TempHome& home, Launch launch = Launch::direct,
                               const Environment& jobVariables = {});
    ~LaunchdFakeServer();
    LaunchdFakeServer(const LaunchdFakeServer&) = delete;
    LaunchdFakeServer& operator=(const LaunchdFakeServer&) = delete;

    // Restarts the job's process (kickstart -k) and waits for the new boot to answer: a new boot
    // identity, the committed operation kept, settings, rules and the request log forgotten.
    void restart();

    int port() const { return port_; }
    const FakeServerControl& control() const { return control_; }
    // The test home's environment with the helper pointed at this server.
    const Environment& helperEnvironment() const { return environment_; }

private:
    int port_;
    FakeServerControl control_;
    Environment environment_;
    // Drives kiv-launchd as the helper binary does.
    std::unique_ptr<KivControlHelper> launchd_;
};
