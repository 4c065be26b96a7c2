// Spawning, reaping and stopping a helper child with POSIX calls.
#include "helper_client/helper_process.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kiv_shared/machine_zone.h"

namespace {

constexpr auto stopCheckInterval = std::chrono::milliseconds(10);
constexpr double gracefulStopSeconds = 0.5;
constexpr double forcedStopSeconds = 1.0;

void closeDescriptor(int& descriptor) {
    if (descriptor < 0) return;
    close(descriptor);  // a failed close leaves nothing to do
    descriptor = -1;
}

bool makeNonBlocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The spawn attributes and file actions, released however start() returns.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

}  // namespace

HelperProcess::~HelperProcess() {
    closeDescriptor(output_);
    closeDescriptor(error_);
    closeDescriptor(input_);
}

int HelperProcess::start(const QString& executable, const QStringList& arguments, bool withInputPipe) {
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    int inputPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* end : {&outputPipe[0], &outputPipe[1], &errorPipe[0], &errorPipe[1], &inputPipe[0], &inputPipe[1]})
            closeDescriptor(*end);
    };
    // Close-on-exec, so that a helper started by another run at the same time never inherits
    // these pipes and keeps them open.
    if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0 ||
        (withInputPipe && pipe2(inputPipe, O_CLOEXEC) != 0)) {
        const int failure = errno;
        closeAll();
        return failure;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errorPipe[1], STDERR_FILENO);
    if (withInputPipe)
        posix_spawn_file_actions_adddup2(&setup.actions, inputPipe[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Nothing else of the app's open files reaches the helper.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // Its own process group, so that stopping it reaches whatever it started; default signal
    // handling and an empty signal mask, whatever the spawning thread had.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);

    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> argumentBytes{path};
    for (const QString& argument : arguments) argumentBytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The user's own environment, zone included, whatever the application reads its zone by.
    std::vector<std::string> environmentEntries = machine_zone::childEnvironmentEntries();
    std::vector<char*> envp;
    for (std::string& entry : environmentEntries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    closeDescriptor(outputPipe[1]);
    closeDescriptor(errorPipe[1]);
    closeDescriptor(inputPipe[0]);
    if (spawned != 0) {
        closeAll();
        return spawned;
    }

    pid_ = pid;
    output_ = std::exchange(outputPipe[0], -1);
    error_ = std::exchange(errorPipe[0], -1);
    input_ = std::exchange(inputPipe[1], -1);
    for (int descriptor : {output_, error_, input_})
        if (descriptor >= 0 && !makeNonBlocking(descriptor)) return errno;
    return 0;
}

void HelperProcess::markOutputEnded() {
    outputEnded_ = true;
}

void HelperProcess::markErrorEnded() {
    errorEnded_ = true;
}

void HelperProcess::closeInput() {
    closeDescriptor(input_);
}

bool HelperProcess::isRunning() {
    std::lock_guard guard(lock_);
    if (pid_ < 0 || exited_) return false;
    siginfo_t info{};
    // WNOWAIT: the exit is read but the child stays unreaped, so that its number, which is its
    // group's, can pass to no other process while stop() may still signal that group.
    int result;
    do {
        result = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result == 0 && info.si_pid == 0) return true;
    exited_ = true;
    // ECHILD: someone else reaped it (SIGCHLD ignored app-wide); its status is unknown, and its
    // number is no longer ours to signal.
    reaped_ = result != 0;
    status_ = result == 0 && info.si_code == CLD_EXITED ? info.si_status : -1;
    return false;
}

int HelperProcess::exitStatus() const {
    std::lock_guard guard(lock_);
    return status_;
}

void HelperProcess::terminate() {
    signalGroup(SIGTERM);
}

void HelperProcess::signalGroup(int signal) {
    // Until the child is reaped its number names its group alone, whether the child runs or has
    // exited while descendants, in the group or not, still hold our pipes.
    std::lock_guard guard(lock_);
    if (pid_ >= 0 && !reaped_) kill(-pid_, signal);
}

void HelperProcess::reapExitedChild() {
    std::lock_guard guard(lock_);
    if (!exited_ || reaped_) return;
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

bool HelperProcess::outputsHeldOpen() const {
    pollfd streams[2] = {{outputEnded_ ? -1 : output_, 0, 0}, {errorEnded_ ? -1 : error_, 0, 0}};
    if (poll(streams, 2, 0) < 0) return false;
    for (const pollfd& stream : streams)
        if (stream.fd >= 0 && !(stream.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    return false;
}

bool HelperProcess::groupRemains() {
    return isRunning() || outputsHeldOpen();
}

bool HelperProcess::waitUntilGone(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (groupRemains()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(stopCheckInterval);
    }
    return true;
}

void HelperProcess::stop() {
    if (pid_ < 0) return;
    if (groupRemains()) {
        signalGroup(SIGTERM);
        if (!waitUntilGone(gracefulStopSeconds)) {
            signalGroup(SIGKILL);
            waitUntilGone(forcedStopSeconds);
        }
    }
    reapExitedChild();
}
