// Loads and unloads the server job and reloads the recovery job through launchctl.

#include "launch/service_loading.h"

#include <filesystem>

#include "frame/kiv_control_helper.h"
#include "frame/service_manager.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "process/log_obstacles.h"

void makeWayForTheServersLogs(const KivControlHelper& helper) {
    makeWayForALog(helper, helper.paths().serverLog(), "the Kiv server's output");
    makeWayForALog(helper, helper.paths().serverErrorLog(), "the Kiv server's error output");
}

void loadService(const KivControlHelper& helper, bool forceRestart) {
    makeWayForTheServersLogs(helper);
    // A job that stop disabled must be able to run again.
    setServiceEnabled(helper, true);
    if (serviceLoaded(helper)) {
        kickstartService(helper, serviceTarget(helper), forceRestart, "launchd could not start Kiv: ");
    } else {
        bootstrapService(helper, helper.paths().plistURL(), "launchd could not install Kiv: ");
    }
}

void unloadService(const KivControlHelper& helper) {
    if (serviceLoaded(helper)) bootoutService(helper, serviceTarget(helper), "launchd could not stop Kiv: ");
}

// The recovery job's runs append to the helper log, which launchd opens before each run.
void makeWayForTheRecoveryLog(const KivControlHelper& helper) {
    makeWayForALog(helper, helper.paths().helperLog(), "the Kiv Control log");
}

namespace {

constexpr const char* kRecoveryInstallFailure = "Could not install the recovery controller: ";

// Whether the login step's startup entry is gone or names a program that is gone: a bootstrap is
// what writes it back, so an unchanged recovery job is loaded afresh for it.
bool startupEntryNeedsWriting(const KivControlHelper& helper) {
    const auto problem = agentsLoadProblemAtNextLogin(helper.home());
    return problem && (problem->kind == LoginLoadProblem::Kind::missing ||
                       problem->kind == LoginLoadProblem::Kind::programMissing);
}

}  // namespace

void installRecoveryLaunchAgent(const KivControlHelper& helper) {
    makeWayForTheRecoveryLog(helper);
    const bool changed = writeRecoveryLaunchAgent(helper);
    requireLaunchctl(helper, {"enable", recoveryServiceTarget(helper)}, "Could not enable the recovery controller: ");
    if (recoveryServiceLoaded(helper)) {
        if (!changed && !startupEntryNeedsWriting(helper)) return;
        bootoutService(helper, recoveryServiceTarget(helper), "Could not refresh the recovery controller: ");
    }
    bootstrapService(helper, helper.paths().recoveryPlistURL(), kRecoveryInstallFailure);
}

void loadRecoveryAgentWaitingForLogin(const KivControlHelper& helper) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(helper.paths().recoveryPlistURL(), error)) return;
    if (recoveryServiceLoaded(helper) || recoveryServiceDisabled(helper)) return;
    makeWayForTheRecoveryLog(helper);
    bootstrapService(helper, helper.paths().recoveryPlistURL(), kRecoveryInstallFailure);
}
