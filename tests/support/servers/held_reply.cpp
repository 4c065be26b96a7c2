/*
 * Starts the helper with an already full pipe as its standard output, watches /proc until it
 * blocks writing there, and then copies its memory mappings. Only after that is the pipe drained,
 * which releases the helper to finish and be reaped. The order is essential: one early read from
 * the pipe could let the helper go on before its mappings are taken.
 */
#include "support/servers/held_reply.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/build_tree.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace {

// Whether the process waits in write(2) on its standard output (the call's number and its first
// argument, 0x1, lead /proc/<pid>/syscall).
bool waitsWritingItsOutput(pid_t pid) {
    // The space after 0x1 keeps longer values such as 0x10 from matching.
    return readFile("/proc/" + std::to_string(pid) + "/syscall").starts_with(std::to_string(SYS_write) + " 0x1 ");
}

}  // namespace

HeldReply runHelperHeldAtReply(const Arguments& arguments, const Environment& environment) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The smallest pipe, filled to its last byte without waiting.
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    // Without this flag the write that finds the pipe full would block the test itself; with it,
    // the write fails and the loop ends.
    fcntl(out[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    std::size_t filled = 0;
    for (ssize_t written; (written = write(out[1], filler.data(), filler.size())) > 0;) {
        filled += static_cast<std::size_t>(written);
    }
    // The flag belongs to the open pipe end, which the child shares through dup2, so it must be
    // cleared for the helper's write to wait instead of failing.
    fcntl(out[1], F_SETFL, 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = spawnProgram(pid, kiv_build::helperBinary, arguments, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the helper");
    }

    HeldReply held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool reached = false;
    while (!(reached = waitsWritingItsOutput(pid)) && std::chrono::steady_clock::now() < deadline) {
        // A helper that ended early is reaped here. The later waitpid then finds no child and its
        // loop stops, and the unset `reached` leads to the exception.
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (reached) held.mappings = readFile("/proc/" + std::to_string(pid) + "/maps");

    std::string output;
    char buffer[65536];
    for (ssize_t count; (count = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Thrown only after the pipe is drained and the child waited for, so no process is left
    // behind.
    if (!reached) throw std::runtime_error("the helper never reached its reply");
    // The filler comes out first: with 4096 bytes filled and 4100 read, the last 4 are the
    // helper's. The minimum keeps substr within range if reading stopped early.
    held.standardOutput = output.substr(std::min(filled, output.size()));
    held.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return held;
}
