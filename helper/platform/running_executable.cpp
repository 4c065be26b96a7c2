// Scans /proc for processes by executable.

#include "platform/running_executable.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/process_table.h"

namespace fs = std::filesystem;

namespace {

// The process's executable as the kernel names it; nothing for a zombie, a kernel thread or a
// process this user may not examine.
std::optional<std::string> runningExecutableOf(pid_t pid) {
    std::string buffer(4096, '\0');
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::nullopt;
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

}  // namespace

std::vector<RunningProgram> processesRunningProgram(const fs::path& executable) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(executable, error);
    if (error) return {};
    std::vector<RunningProgram> found;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        if (runningExecutableOf(pid) != resolved.string()) continue;
        if (auto status = processStatus(pid)) found.push_back({pid, status->startTime});
    }
    return found;
}

bool programStillRuns(const RunningProgram& program) {
    auto status = processStatus(program.pid);
    return status && status->startTime == program.startTime && runningExecutableOf(program.pid).has_value();
}
