/*
 * Runs a child program with posix_spawn and gathers its exit status, output, times and peak memory
 * into one ProgramRun. The arguments and environment are laid out as C arrays, the input comes
 * from a temporary file or /dev/null, and two pipes carry standard output and standard error back.
 * A single poll loop drains both pipes and samples the child's memory between reads; the child is
 * reaped only after both pipes have ended. The spawning step stands apart, so a caller with file
 * actions of its own can use it without the loop.
 */
#include "support/run_program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/build_tree.h"

namespace {

// The process's peak resident size so far ("VmHWM" of /proc/<pid>/status); 0 once it has ended.
// Its own memory only: the resource usage wait4 reports would also count the test process's peak,
// which the child's address space started from before it replaced its program.
long residentHighWaterKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is six characters long; strtol skips the blanks after it and stops at the
        // unit, so "VmHWM:   5120 kB" gives 5120.
        if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

int spawnProgram(pid_t& pid, const std::string& executable, const Arguments& arguments, const Environment& environment,
                 const posix_spawn_file_actions_t& actions) {
    // posix_spawn wants mutable char pointers, so the strings are copied. The pointers are taken
    // only once the vector is complete, since growing it could move the strings and leave them
    // dangling.
    std::vector<std::string> argvText{executable};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& item : argvText) argv.push_back(item.data());
    argv.push_back(nullptr);
    auto block = environmentBlock(environment);
    std::vector<char*> envp;
    for (auto& item : block) envp.push_back(item.data());
    envp.push_back(nullptr);
    // The path is used as given, with no search of PATH. A failure comes back as the returned
    // error number, not through errno.
    return posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
}

ProgramRun runProgram(const std::string& executable, const Arguments& arguments, const Environment& environment,
                      const std::optional<std::string>& standardInput) {
    std::string inputPath = "/dev/null";
    if (standardInput) {
        // mkstemp replaces the X's in this array in place, so afterwards it holds the real file
        // name.
        char pattern[] = "/tmp/kiv-program-input-XXXXXX";
        const int input = mkstemp(pattern);
        if (input < 0) throw std::runtime_error("could not write the program's input");
        // A short write counts as a failure too, so the program never runs on truncated input.
        const bool written = write(input, standardInput->data(), standardInput->size()) ==
                             static_cast<ssize_t>(standardInput->size());
        close(input);
        inputPath = pattern;
        if (!written) {
            unlink(pattern);
            throw std::runtime_error("could not write the program's input");
        }
    }
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 lose
    // the flag and stay open as its descriptors 1 and 2.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = spawnProgram(pid, executable, arguments, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child opened its input as it started; the name is no longer needed.
    if (standardInput) unlink(inputPath.c_str());
    // While the test holds a write end itself, the reads below would never see end of file and the
    // loop would not finish.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("could not start " + executable);
    }

    ProgramRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.standardOutput, &run.standardError};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        // The sample drops to 0 once the child has ended, so the largest one seen is kept.
        run.peakResidentKilobytes = std::max(run.peakResidentKilobytes, residentHighWaterKilobytes(pid));
        // Woken often enough to sample the peak of a program that grows fast.
        if (poll(fds, 2, 5) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts as readable, because bytes may remain after the writer closes and the
            // final read must still report the end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(count));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto timevalSeconds = [](const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; };
    run.cpuSeconds = timevalSeconds(usage.ru_utime) + timevalSeconds(usage.ru_stime);
    // A death by signal is reported the way a shell does it: signal 9 gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ProgramRun runHelper(const Arguments& arguments, const Environment& environment,
                     const std::optional<std::string>& standardInput) {
    return runProgram(kiv_build::helperBinary, arguments, environment, standardInput);
}
