// Starting the helper tests' own Xvfb and ending it.
#include "support/machine/private_display.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/servers/node_fake_process.h"
#include "support/run_program.h"

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(std::string& failure) {
    const auto program = programOnPath("Xvfb");
    if (!program) {
        failure = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure = "no pipe for Xvfb's display number";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // -displayfd 1: a free display's number on standard output once it accepts clients.
    const int spawned =
        spawnProgram(pid, *program, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"}, {}, actions);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    while (spawned == 0 && number.find('\n') == std::string::npos && poll(&ready, 1, 10'000) > 0) {
        char bytes[16];
        const ssize_t count = read(ends[0], bytes, sizeof bytes);
        if (count <= 0) break;
        number.append(bytes, size_t(count));
    }
    close(ends[0]);
    if (spawned != 0 || number.find('\n') == std::string::npos) {
        failure = "Xvfb named no display within 10 seconds";
        if (spawned == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return nullptr;
    }
    return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(pid, ":" + number.substr(0, number.find('\n'))));
}

PrivateDisplay::~PrivateDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
