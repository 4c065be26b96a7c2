// Starting a child in a new process group lets the helper stop a whole tool (npm and the node
// processes it starts) rather than only the program it ran.

#include "process/spawned_child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"

namespace {

// Owns the spawn attribute and file-action objects so every exit path destroys them.
struct SpawnSettings {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSettings() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// A descriptor opened without close-on-exec elsewhere in the process (a library's socket, say)
// must not reach the child and keep something open behind the helper's back.
short closeInheritedDescriptors(posix_spawn_file_actions_t& actions) {
#if defined(__APPLE__)
    (void)actions;
    return POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    return 0;
#endif
}

void configureChildDescriptors(SpawnSettings& settings, int output, bool discardErrors, int input) {
    // Output first: should `output` itself be descriptor 0, it is copied before stdin replaces it.
    posix_spawn_file_actions_adddup2(&settings.actions, output, STDOUT_FILENO);
    if (discardErrors) {
        posix_spawn_file_actions_addopen(&settings.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&settings.actions, output, STDERR_FILENO);
    }
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&settings.actions, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    short flags = closeInheritedDescriptors(settings.actions);

    // Group 0: the child leads a new group whose id is its own process id.
    posix_spawnattr_setpgroup(&settings.attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    // An ignored SIGPIPE would otherwise pass to the child, and tools such as head rely on it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&settings.attributes, &defaults);
    posix_spawnattr_setflags(&settings.attributes,
                             static_cast<short>(flags | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETSIGDEF));
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

SpawnedChild::SpawnedChild(const std::string& executable, const Arguments& arguments,
                           const Environment& environment, int output, bool discardErrors, int input) {
    SpawnSettings settings;
    configureChildDescriptors(settings, output, discardErrors, input);
    std::vector<std::string> argumentTexts{executable};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = environmentBlock(environment);
    auto argv = pointersTo(argumentTexts);
    auto envp = pointersTo(environmentTexts);

    int error = posix_spawn(&pid_, executable.c_str(), &settings.actions, &settings.attributes, argv.data(),
                            envp.data());
    if (error != 0) {
        std::string name = std::filesystem::path(executable).filename().string();
        throw HelperError("Could not start " + name + ": " + std::strerror(error));
    }
}

SpawnedChild::~SpawnedChild() {
    if (exitDescriptor_ >= 0) close(exitDescriptor_);
    // A child that outlived every stop attempt stays a zombie until the helper exits.
    if (terminationCode()) waitpid(pid_, nullptr, 0);
}

std::optional<int> SpawnedChild::terminationCode() {
    if (code_) return code_;
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped: its id stays reserved while the group may be signalled.
    int result;
    do {
        result = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result != 0 || info.si_pid == 0) return std::nullopt;
    // si_status is the exit status for a normal exit and the signal's number otherwise.
    code_ = info.si_status;
    signalled_ = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
    return code_;
}

bool SpawnedChild::endedBySignal() { return terminationCode() && signalled_; }

bool SpawnedChild::waitForTermination(double seconds) {
    using namespace std::chrono;
    constexpr auto step = milliseconds(5);
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    // Called through syscall: the C library's declaration of pidfd_open is unusable from C++ here.
    if (exitDescriptor_ < 0) exitDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    while (!terminationCode()) {
        auto remaining = deadline - steady_clock::now();
        if (remaining <= steady_clock::duration::zero()) return false;
        auto wait = std::min<steady_clock::duration>(remaining, step);
        if (exitDescriptor_ >= 0) {
            pollfd exit{exitDescriptor_, POLLIN, 0};
            poll(&exit, 1, static_cast<int>(ceil<milliseconds>(remaining).count()));
        } else {
            std::this_thread::sleep_for(wait);
        }
    }
    return true;
}

void SpawnedChild::signalGroup(int signal) const {
    kill(-pid_, signal);
    // A child that moved itself into another group is still signalled itself.
    kill(pid_, signal);
}
