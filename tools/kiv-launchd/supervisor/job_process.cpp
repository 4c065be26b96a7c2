// Forks and executes one run of a job.

#include "supervisor/job_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "supervisor/load_mark.h"

namespace {

std::string findInSearchPath(const std::string& program, const std::string& searchPath) {
    if (program.find('/') != std::string::npos) return program;
    std::istringstream folders(searchPath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return program;
}

std::vector<char*> pointerVector(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void writeText(int descriptor, const std::string& text) {
    [[maybe_unused]] const ssize_t ignored = ::write(descriptor, text.data(), text.size());
}

// `descriptor` at `target`, or the null device when it is not open. Nothing here opens a log: a
// child blocked in an open would be a run no list names (log_file.h).
void redirect(int target, int descriptor) {
    if (descriptor < 0) descriptor = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (descriptor >= 0) ::dup2(descriptor, target);
}

// Runs in the forked child of the single-threaded supervisor; it never returns. `execReport` is
// closed by the exec (or the exit), which tells the supervisor that the run is what it will be.
[[noreturn]] void becomeJob(const JobLaunch& launch, const JobLogs& logs, char* const* argv, char* const* envp,
                            int execReport) {
    ::setsid();
    sigset_t everything;
    sigemptyset(&everything);
    ::sigprocmask(SIG_SETMASK, &everything, nullptr);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGPIPE}) std::signal(signal, SIG_DFL);

    redirect(STDIN_FILENO, -1);
    redirect(STDOUT_FILENO, logs.output.get());
    redirect(STDERR_FILENO, logs.error.get());
    // Everything else of ours is closed; the report closes itself at the exec.
    if (execReport > 3) ::close_range(3, static_cast<unsigned>(execReport) - 1, 0);
    ::close_range(static_cast<unsigned>(std::max(execReport, 2)) + 1, ~0U, 0);

    if (::chdir(launch.workingDirectory.c_str()) != 0) {
        writeText(STDERR_FILENO, "kiv-launchd: cannot enter the working directory " + launch.workingDirectory + ": " +
                                     std::strerror(errno) + "\n");
        ::_exit(configurationErrorStatus);
    }
    ::execve(launch.executable.c_str(), argv, envp);
    writeText(STDERR_FILENO, "kiv-launchd: cannot run " + launch.executable + ": " + std::strerror(errno) + "\n");
    ::_exit(configurationErrorStatus);
}

}  // namespace

JobLaunch prepareLaunch(const JobRecord& record) {
    const JobDefinition& job = record.definition;
    JobLaunch launch;
    const auto searchPath = record.environment.find("PATH");
    launch.executable =
        findInSearchPath(job.program, searchPath == record.environment.end() ? std::string() : searchPath->second);
    launch.arguments = job.arguments;
    for (const auto& [name, value] : record.environment) {
        if (name != loadMarkVariable) launch.environment.push_back(name + "=" + value);
    }
    if (!record.loadMark.empty()) launch.environment.push_back(loadMarkEntry(record));
    launch.workingDirectory = job.workingDirectory.empty() ? "/" : job.workingDirectory;
    launch.standardOutPath = job.standardOutPath;
    launch.standardErrorPath = job.standardErrorPath;
    return launch;
}

pid_t startJobProcess(const JobLaunch& launch, const JobLogs& logs) {
    // Everything the child needs is built before the fork.
    const std::vector<char*> argv = pointerVector(launch.arguments);
    const std::vector<char*> envp = pointerVector(launch.environment);
    int execReport[2] = {-1, -1};
    if (::pipe2(execReport, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) becomeJob(launch, logs, argv.data(), envp.data(), execReport[1]);
    ::close(execReport[1]);
    // Returns once the child has its own session and the job's program and environment, so that
    // the run recorded is judged as the job's from the first moment a report can see it.
    char ignored = 0;
    while (pid > 0 && ::read(execReport[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    ::close(execReport[0]);
    return pid;
}
