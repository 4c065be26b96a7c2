// Starting and stopping the Node fakes that tests talk to over loopback.

#include "support/servers/node_fake_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "frame/environment.h"
#include "support/build_tree.h"
#include "support/run_program.h"

namespace {

constexpr int startTimeoutMilliseconds = 10'000;

// Reads until the first newline, waiting at most `milliseconds` in all.
std::string readFirstLine(int descriptor, int milliseconds) {
    std::string line;
    // The deadline is fixed once, so output that trickles in without a newline cannot stretch the
    // wait; each poll gets only the time that is left.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{descriptor, POLLIN, 0};
        // A timeout, a poll error or the end of the output ends the loop, and the text read so far
        // is still returned for the caller's error message.
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) break;
        line.append(buffer, static_cast<size_t>(count));
    }
    return line.substr(0, line.find('\n'));
}

}  // namespace

std::optional<std::string> programOnPath(const std::string& program) {
    auto path = environmentValue(currentProcessEnvironment(), "PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(start, end - start) + "/" + program;
        // An empty entry is skipped: "/a::/b" tries only /a and /b, never "/" plus the program.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

NodeFakeProcess::NodeFakeProcess(const std::string& script, const std::vector<std::string>& arguments) {
    const auto nodeFound = programOnPath("node");
    if (!nodeFound) throw std::runtime_error("node was not found on PATH; the Node fakes need it");
    const std::string& node = *nodeFound;
    const std::string scriptPath = std::string(kiv_build::fakesFolder) + "/" + script;
    int output[2], lifeline[2];
    // Close-on-exec keeps the original pipe ends out of the child, which gets only the two dup2
    // copies. A child holding the lifeline's write end would never see its own input end.
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

    Arguments nodeArguments{scriptPath, "--exit-with-stdin"};
    nodeArguments.insert(nodeArguments.end(), arguments.begin(), arguments.end());
    const int spawned = spawnProgram(pid_, node, nodeArguments, currentProcessEnvironment(), actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a program that dies early gives end of file at once
    // instead of using up the whole timeout.
    close(output[1]);
    close(lifeline[0]);
    lifeline_ = lifeline[1];
    if (spawned != 0) {
        // After a failed spawn there is no child to signal, so stop() must only close the
        // lifeline.
        pid_ = -1;
        close(output[0]);
        stop();
        throw std::runtime_error("could not start " + node + " " + scriptPath);
    }

    std::string line = readFirstLine(output[0], startTimeoutMilliseconds);
    close(output[0]);
    // The prefix is 10 characters long, so "LISTENING 43121" gives 43121; text that is no number
    // gives 0 and fails below.
    if (line.rfind("LISTENING ", 0) == 0) port_ = std::atoi(line.c_str() + 10);
    if (port_ <= 0) {
        // The destructor does not run when a constructor throws, so the child is ended here.
        stop();
        throw std::runtime_error(script + " did not report its port (first line: \"" + line + "\")");
    }
}

NodeFakeProcess::~NodeFakeProcess() { stop(); }

void NodeFakeProcess::stop() {
    // Closing the lifeline ends the child's standard input. Both members are reset, so a second
    // call does nothing.
    if (lifeline_ >= 0) close(lifeline_);
    lifeline_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 100 tries 20 ms apart give the child about two seconds before SIGKILL.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
