// Hands text to the clipboard programs and reads it back.

#include "clipboard/pasteboard.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "process/child_process.h"
#include "process/held_broken_pipe_signal.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "platform/clipboard.h"
#include "process/tool_lookup.h"

namespace {

constexpr double pasteTimeoutSeconds = 5;

ClipboardPrograms requireClipboardPrograms(const KivControlHelper& helper) {
    auto programs = clipboardPrograms(helper.environment(),
                                      [&](const std::string& name) { return findExecutable(helper, name); });
    if (!programs) {
        throw HelperError("Copying needs the clipboard program xclip (or wl-clipboard on Wayland), which is not installed. Install it and try again.");
    }
    return *programs;
}

[[noreturn]] void throwPlatformError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A pipe end that is closed when it goes out of scope unless it was closed explicitly.
class PipeEnd {
public:
    explicit PipeEnd(int descriptor) : descriptor_(descriptor) {}
    ~PipeEnd() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    int get() const { return descriptor_; }
    // The result of close(2); the descriptor is gone either way.
    int close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }

private:
    int descriptor_;
};

// Starts the program with standard input on `input` and standard output and error on the null
// device, with no other descriptor of the helper and the signal defaults a fresh program expects.
pid_t startWithInput(const Arguments& command, const Environment& environment, int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argumentTexts = command;
    std::vector<char*> argv;
    for (auto& argument : argumentTexts) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = environmentBlock(environment);
    std::vector<char*> envp;
    for (auto& entry : environmentTexts) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, command.front().c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw HelperError("Could not start " + std::filesystem::path(command.front()).filename().string() + ": " +
                          std::strerror(error));
    }
    return pid;
}

// Writes every byte unless the reader goes away or the pipe fails; true when all were written.
bool writeAllToPipe(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The program's exit status; a program ended by a signal counts as failed.
int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void writePasteboard(const KivControlHelper& helper, std::string_view text) {
    const ClipboardPrograms programs = requireClipboardPrograms(helper);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throwPlatformError("Could not open a pipe to the clipboard program");
    PipeEnd readEnd(ends[0]);
    PipeEnd writeEnd(ends[1]);

    const pid_t pid = startWithInput(programs.copy, helper.environment(), readEnd.get());
    readEnd.close();
    bool delivered;
    {
        HeldBrokenPipeSignal held;
        delivered = writeAllToPipe(writeEnd.get(), text);
    }
    const bool closed = writeEnd.close() == 0;
    const int closeError = errno;
    // Reaped before any error leaves, so no finished clipboard program lingers as a zombie.
    const int exitStatus = waitForExit(pid);
    if (delivered && !closed) {
        errno = closeError;
        throwPlatformError("Could not close the pipe to the clipboard program");
    }
    if (!delivered || exitStatus != 0) throw HelperError("Could not update the clipboard.");
}

std::string readPasteboard(const KivControlHelper& helper) {
    const ClipboardPrograms programs = requireClipboardPrograms(helper);
    ExecuteOptions options;
    options.timeout = pasteTimeoutSeconds;
    const Arguments arguments(programs.paste.begin() + 1, programs.paste.end());
    const CommandResult result = runProgram(helper, programs.paste.front(), arguments, options);
    if (result.code != 0) throw HelperError("Could not read the clipboard.");
    return result.output;
}
