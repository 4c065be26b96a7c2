// Reads the recovery job's print for its program and its last exit, and says whether the check runs.

#include "launch/recovery_check.h"

#include <sys/statvfs.h>

#include <filesystem>

#include "launch/launchctl_output.h"
#include "launch/launchd_control.h"
#include "launch/stable_helper.h"

namespace fs = std::filesystem;

namespace {

bool onANoexecFileSystem(const fs::path& program) {
    struct statvfs fileSystem {};
    return ::statvfs(program.parent_path().c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_NOEXEC) != 0;
}

// Why the program cannot be run by this user; nothing when it can.
std::optional<std::string> whyNotRunnable(const fs::path& program) {
    if (runnableProgram(program)) return std::nullopt;
    if (onANoexecFileSystem(program)) {
        return "the copy of the helper it runs lies on a file system mounted noexec, where no program may run";
    }
    std::error_code error;
    if (!fs::exists(program, error)) return "the copy of the helper it runs is missing";
    return "this user may not run the copy of the helper it runs";
}

}  // namespace

std::optional<std::string> recoveryCheckCannotRun(const KivControlHelper& helper) {
    const auto print = recoveryServicePrint(helper);
    if (!print) return std::nullopt;
    if (const auto program = printedValue(print->output, "program")) {
        if (auto why = whyNotRunnable(*program)) return why;
    }
    // The program can run now, yet its last run could not start as the job: what the service
    // manager met then is in the Kiv Control log.
    if (printedLastExitCode(print->output) == kJobCouldNotStartStatus) {
        return "its last run could not start (the Kiv Control log says why)";
    }
    return std::nullopt;
}

std::string byTheMinutesCheck(const KivControlHelper& helper, std::string_view does, std::string_view otherwise) {
    if (const auto why = recoveryCheckCannotRun(helper)) {
        return std::string(otherwise) + ", as the minute's recovery check cannot run: " + *why;
    }
    return "Kiv Control " + std::string(does) + " within a minute, or " + std::string(otherwise);
}
