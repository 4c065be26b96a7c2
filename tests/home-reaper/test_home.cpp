#include "home-reaper/test_home.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <stdlib.h>
#include <string>

#include "support/build_tree.h"

namespace {

// This process's end of the input of its home reaper, which the first home starts in a session of
// its own; the end stays open as long as this process lives and is closed at every exec, so the
// reaper's input ends when this process does, however it ends. A socket rather than a pipe, so that
// a reaper gone early fails a send (MSG_NOSIGNAL) instead of killing the test. The reaper leaves
// this process's children at once (it forks and its first copy exits, waited for here): a test
// that waits for or kills every child of its own, as the service manager's tests do as the
// subreaper of its jobs, never meets it.
int homeReaperInput() {
    static const int input = [] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            throw std::runtime_error("no socket for the home reaper");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        // Not the test's output, which CTest reads to its end: a reaper still sweeping would hold it.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        char* const argv[] = {const_cast<char*>(kiv_build::homeReaper), nullptr};
        char* const envp[] = {nullptr};
        pid_t reaper = 0;
        const int spawned = ::posix_spawn(&reaper, kiv_build::homeReaper, &actions, &attributes, argv, envp);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[0]);
        int status = 0;
        while (spawned == 0 && ::waitpid(reaper, &status, 0) < 0 && errno == EINTR) {
        }
        if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("the home reaper could not be started");
        }
        return ends[1];
    }();
    return input;
}

}  // namespace

TestHome::TestHome(std::string_view name) {
    std::string pattern = "/tmp/" + std::string(name) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    const std::string line = pattern + "\n";
    if (::send(homeReaperInput(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("the home reaper was not told of " + pattern);
    }
}

TestHome::~TestHome() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}
