// Runs a test that is not written in C++ (the accessibility tree's, in Python) in a test home of its
// own, so that what it starts ends with it as with every other test, also when CTest kills it: the
// program runs in the home with HOME and TMPDIR naming it (so its temporary folders lie in it too),
// and this process, which made the home, lives as long as the program does.
//
// Usage: kiv-in-test-home NAME PROGRAM [ARGUMENT...]   (the home is /tmp/NAME-XXXXXX)

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "home-reaper/test_home.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kiv-in-test-home NAME PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const TestHome home(argv[1]);
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("TMPDIR", home.path().c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, home.path().c_str());
    pid_t test = 0;
    const int spawned = ::posix_spawnp(&test, argv[2], &actions, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "kiv-in-test-home: %s could not be started: %s\n", argv[2], std::strerror(spawned));
        return 127;
    }
    int status = 0;
    while (::waitpid(test, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
