// On Linux the service manager is kiv-launchd, installed beside the helper executable and found
// through /proc/self/exe: argv[0] is whatever the caller of the helper chose to pass. Its report
// verbs only read the job state it keeps under the home folder, so the helper reads that state
// itself: a status poll asks them every few seconds, and a child program per question would cost
// more than the rest of the poll.

#include <chrono>

#include <unistd.h>

#include "platform/process_table.h"
#include "frame/kiv_control_helper.h"
#include "frame/service_manager.h"
#include "platform/platform_service_manager.h"
#include "kiv_launchd_in_process.h"

ServiceManager ServiceManager::platform() {
    auto executable = currentExecutablePath();
    if (!executable) return ServiceManager(std::filesystem::path());
    return ServiceManager(executable->parent_path() / "kiv-launchd", true);
}

const ServiceManager& serviceManager(const KivControlHelper& helper) {
    if (const auto& chosen = helper.chosenServiceManager()) return *chosen;
    // The program beside this executable does not move while the process runs.
    static const ServiceManager platformManager = ServiceManager::platform();
    return platformManager;
}

std::optional<CommandResult> ServiceManager::answerReport(const Arguments& arguments, const Environment& environment,
                                                          double timeoutSeconds) const {
    if (!answersReports_) return std::nullopt;
    const auto lockWait = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(timeoutSeconds));
    auto answer = ::answerReport(arguments, environment, ::getuid(), lockWait, program_);
    if (!answer) return std::nullopt;
    return CommandResult{answer->exitStatus, std::move(answer->output)};
}

// The supervisor is started from /proc/self/exe, so its short name says nothing; its arguments do.
bool isJobSupervisorProcess(const std::vector<std::string>& arguments) {
    return arguments.size() >= 2 && std::filesystem::path(arguments[0]).filename() == "kiv-launchd" &&
           arguments[1] == "__supervise";
}

namespace {

std::optional<LoginLoadProblem::Kind> loadProblemOf(AutostartEntryState state) {
    switch (state) {
        case AutostartEntryState::turnedOff: return LoginLoadProblem::Kind::turnedOff;
        case AutostartEntryState::missing: return LoginLoadProblem::Kind::missing;
        case AutostartEntryState::unreadable: return LoginLoadProblem::Kind::notAnEntry;
        case AutostartEntryState::programMissing: return LoginLoadProblem::Kind::programMissing;
        case AutostartEntryState::on: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<LoginLoadProblem> agentsLoadProblemAtNextLogin(const std::filesystem::path& home) {
    const auto state = loginStepProblem(home);
    const auto kind = state ? loadProblemOf(*state) : std::nullopt;
    if (!kind) return std::nullopt;
    const bool namesProgram = *kind == LoginLoadProblem::Kind::programMissing;
    return LoginLoadProblem{*kind, autostartEntryPath(home), namesProgram ? autostartEntryProgram(home).value_or("") : ""};
}
