// The relay between a job's output and its log file (log_relay.h).

#include "logs/log_relay.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logs/log_file.h"

extern char** environ;

namespace {

constexpr int heldLineWaitMilliseconds = 1000;
constexpr std::size_t readChunkBytes = 64 * 1024;

bool sameFile(const struct stat& left, const struct stat& right) {
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

}  // namespace

LogLines::LogLines(std::string path, OwnedDescriptor log, std::uint64_t bound)
    : path_(std::move(path)), log_(std::move(log)), bound_(bound) {
    markLineUnderWay(log_.get(), false);
}

void LogLines::take(std::string_view bytes) {
    held_.append(bytes);
    const std::size_t lastEnd = held_.rfind('\n');
    if (lastEnd != std::string::npos) {
        append(std::string_view(held_).substr(0, lastEnd + 1));
        held_.erase(0, lastEnd + 1);
    }
    if (held_.size() >= maximumHeldBytes) writeHeld();
}

void LogLines::writeHeld() {
    if (held_.empty()) return;
    append(held_);
    held_.clear();
}

// Between two lines only, so that a line is never split between the two files; a line that never
// ends is split once the log holds twice the bound.
void LogLines::replaceFullLog() {
    struct stat held {};
    if (::fstat(log_.get(), &held) != 0) return;
    struct stat named {};
    const bool moved = ::lstat(path_.c_str(), &named) != 0 || !sameFile(named, held);
    const auto size = static_cast<std::uint64_t>(held.st_size);
    const bool full = atLineStart_ ? size > bound_ : size > 2 * bound_;
    if (!moved && !full) return;
    if (!moved) rotateLogIfFull(path_, bound_);
    OpenedLog fresh = openLogFile(path_);
    struct stat opened {};
    if (fresh.descriptor.get() < 0 || ::fstat(fresh.descriptor.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        // Kept where no regular file can be opened in its place (a folder or a link stands at the
        // path): the lines still go somewhere, and the log held is started anew once full rather
        // than grown without end.
        if (full && ::ftruncate(log_.get(), 0) == 0) setAtLineStart(true);
        return;
    }
    log_ = std::move(fresh.descriptor);
    markLineUnderWay(log_.get(), false);
    atLineStart_ = true;
    cutAt_.reset();
}

void LogLines::append(std::string_view text) {
    replaceFullLog();
    if (cutAt_) endLineCutAt(log_.get(), *cutAt_);
    cutAt_.reset();
    const bool endsLine = text.ends_with('\n');
    while (!text.empty()) {
        const ssize_t written = ::write(log_.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // The next write ends the cut line first, so it starts a line of its own.
            struct stat cut {};
            if (::fstat(log_.get(), &cut) == 0) cutAt_ = cut.st_size;
            setAtLineStart(true);
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    setAtLineStart(endsLine);
}

// Another appender that opens the log meanwhile leaves a line this one has begun to it.
void LogLines::setAtLineStart(bool atLineStart) {
    if (atLineStart != atLineStart_) markLineUnderWay(log_.get(), !atLineStart);
    atLineStart_ = atLineStart;
}

int relayLog(const std::string& path, int input, int log) {
    LogLines lines(path, OwnedDescriptor(log));
    char buffer[readChunkBytes];
    for (;;) {
        pollfd waiting{input, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, lines.holdsPartLine() ? heldLineWaitMilliseconds : -1);
        if (ready == 0) {
            lines.writeHeld();
            continue;
        }
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        lines.take(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    lines.writeHeld();
    return 0;
}

OwnedDescriptor relayedLog(const std::string& path, OwnedDescriptor log) {
    struct stat status {};
    if (log.get() < 0 || ::fstat(log.get(), &status) != 0 || !S_ISREG(status.st_mode)) return log;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return log;
    OwnedDescriptor reader(ends[0]), writer(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, reader.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    // Its own session, so that a stop of the job, which signals the supervisor's children that do
    // not lead one, leaves it to write what the job wrote before it ended.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = "kiv-launchd", verb = "__log", logPath = path;
    char* argv[] = {program.data(), verb.data(), logPath.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Without a relay the job writes to the file itself, unbounded but whole.
    if (error != 0) return log;
    return writer;
}
