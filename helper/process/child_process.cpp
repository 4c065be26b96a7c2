// Runs one child program for the helper: input fed and output captured (or appended to the helper
// log) without stalling the child, a time-out on the monotonic clock, heartbeat progress lines, and a clean-up
// that leaves no process of the child's group and no descriptor behind.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string_view>
#include <unistd.h>

#include "process/child_process.h"
#include "process/held_broken_pipe_signal.h"
#include "process/helper_log.h"
#include "kiv_common/owned_descriptor.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "process/spawned_child.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr size_t transferChunkBytes = 65536;
constexpr int pollMilliseconds = 25;
constexpr double closedOutputWaitStep = 0.025;
constexpr double outputCloseGrace = 1.0;
constexpr double minimumHeartbeatInterval = 0.1;
constexpr double terminationGrace = 2.0;

// "64 MiB" for whole mebibytes, else the byte count.
std::string captureLimitMessage(size_t limit) {
    constexpr size_t mebibyte = 1024 * 1024;
    const std::string size = limit % mebibyte == 0 && limit > 0 ? std::to_string(limit / mebibyte) + " MiB"
                                                                : std::to_string(limit) + "-byte";
    return "Command output exceeded the " + size + " capture limit.";
}

std::string programName(const std::string& executable) {
    return std::filesystem::path(executable).filename().string();
}

// The state of one execute call, from the start of the child to its clean-up in the destructor.
class CommandRun {
public:
    CommandRun(const KivControlHelper& helper, const std::string& executable, const Arguments& arguments,
               const ExecuteOptions& options)
        : helper_(helper), name_(programName(executable)), options_(options), outputClosed_(options.log) {
        OwnedDescriptor childOutput = options.log ? openLogForChild() : openPipeForChild();
        OwnedDescriptor childInput = options.standardInput ? openInputPipe(*options.standardInput) : OwnedDescriptor(-1);
        child_.emplace(executable, arguments, options.environment.value_or(helper.environment()), childOutput.get(),
                       options.discardErrors, childInput.get());
        // Only the child's copies stay open now, so end-of-file arrives when it and every process
        // that inherited them have closed them.
        childOutput.close();
        childInput.close();
        startTime_ = helper_.clock().uptime();
        nextHeartbeat_ = startTime_ + heartbeatInterval();
    }

    ~CommandRun() {
        if (child_ && !finished_) stopChildGroup();
    }

    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    CommandResult waitForResult() {
        for (;;) {
            double now = helper_.clock().uptime();
            if (auto code = child_->terminationCode()) {
                if (!exitTime_) exitTime_ = now;
                if (outputClosed_) {
                    finished_ = true;
                    return {*code, trimWhitespaceAndNewlines(unicode_text::validUTF8(captured_))};
                }
                if (now - *exitTime_ > outputCloseGrace) throw HelperError("Command output did not close: " + name_);
            }
            if (now - startTime_ >= options_.timeout) throw HelperError("Command timed out: " + name_);
            if (options_.heartbeat && now >= nextHeartbeat_) {
                helper_.progress(*options_.heartbeat);
                nextHeartbeat_ = now + heartbeatInterval();
            }
            if (outputClosed_ && !feedingInput()) {
                child_->waitForTermination(closedOutputWaitStep);
            } else {
                exchangeWithChild(pollMilliseconds, true);
            }
        }
    }

private:
    double heartbeatInterval() const { return std::max(minimumHeartbeatInterval, options_.heartbeatInterval); }

    OwnedDescriptor openPipeForChild() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw HelperError("Could not prepare command output capture.");
        readEnd_ = OwnedDescriptor(ends[0]);
        OwnedDescriptor writeEnd(ends[1]);
        int flags = fcntl(readEnd_.get(), F_GETFL);
        if (flags < 0 || fcntl(readEnd_.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
            throw HelperError("Could not prepare command output capture.");
        }
        return writeEnd;
    }

    // The child's end of a pipe whose other end this run fills with `input`, without blocking, so
    // that a child busy writing its output never waits on a helper busy writing its input.
    OwnedDescriptor openInputPipe(const std::string& input) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw HelperError("Could not prepare command input.");
        OwnedDescriptor readEnd(ends[0]);
        inputEnd_ = OwnedDescriptor(ends[1]);
        int flags = fcntl(inputEnd_.get(), F_GETFL);
        if (flags < 0 || fcntl(inputEnd_.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
            throw HelperError("Could not prepare command input.");
        }
        heldBrokenPipe_.emplace();
        pendingInput_ = input;
        if (pendingInput_.empty()) inputEnd_.close();
        return readEnd;
    }

    bool feedingInput() const { return inputEnd_.get() >= 0; }

    OwnedDescriptor openLogForChild() {
        helper_.ensureDirectories();
        return openHelperLogForAppend(helper_);
    }

    // Waits up to `milliseconds` for output to read or room in the input pipe, then moves one chunk
    // each way. Output is kept (within the capture limit) or, during the clean-up, discarded.
    void exchangeWithChild(int milliseconds, bool keep) {
        pollfd items[2];
        nfds_t watched = 0;
        std::optional<nfds_t> outputItem;
        std::optional<nfds_t> inputItem;
        if (!outputClosed_) {
            outputItem = watched;
            items[watched++] = {readEnd_.get(), POLLIN, 0};
        }
        if (feedingInput()) {
            inputItem = watched;
            items[watched++] = {inputEnd_.get(), POLLOUT, 0};
        }
        int ready = poll(items, watched, milliseconds);
        if (ready < 0) {
            if (errno == EINTR) return;
            throw HelperError("Command output polling failed.");
        }
        if (inputItem && items[*inputItem].revents != 0) writeInputChunk();
        if (outputItem && items[*outputItem].revents != 0) readOutputChunk(keep);
    }

    // Writes what the pipe takes now; closes the input once all is written or the child stopped
    // reading (EPIPE), so the child sees its end either way.
    void writeInputChunk() {
        const size_t chunk = std::min(pendingInput_.size(), transferChunkBytes);
        ssize_t count = write(inputEnd_.get(), pendingInput_.data(), chunk);
        if (count < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            inputEnd_.close();
            return;
        }
        pendingInput_.remove_prefix(static_cast<size_t>(count));
        if (pendingInput_.empty()) inputEnd_.close();
    }

    void readOutputChunk(bool keep) {
        ssize_t count = read(readEnd_.get(), readBuffer_.data(), readBuffer_.size());
        if (count == 0) {
            outputClosed_ = true;
            return;
        }
        if (count < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            throw HelperError("Command output capture failed.");
        }
        if (!keep) return;
        auto size = static_cast<size_t>(count);
        if (size > options_.outputLimit || captured_.size() > options_.outputLimit - size) {
            throw HelperError(captureLimitMessage(options_.outputLimit));
        }
        captured_.append(readBuffer_.data(), size);
    }

    // SIGTERM to the whole group, up to 2 s for the child to end and its output to close, then
    // SIGKILL to the group in any case, so that no descendant (npm's node, a background job)
    // outlives the call, and up to 2 s more for the same.
    void stopChildGroup() noexcept {
        inputEnd_.close();
        child_->signalGroup(SIGTERM);
        waitUntilSettled(terminationGrace);
        child_->signalGroup(SIGKILL);
        waitUntilSettled(terminationGrace);
    }

    void waitUntilSettled(double seconds) noexcept {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
        while (steady_clock::now() < deadline) {
            bool ended = child_->terminationCode().has_value();
            if (ended && outputClosed_) return;
            if (outputClosed_) {
                child_->waitForTermination(closedOutputWaitStep);
                continue;
            }
            try {
                exchangeWithChild(pollMilliseconds, false);
            } catch (const HelperError&) {
                return;  // the output cannot be watched; the SIGKILL that follows still ends the group
            }
        }
    }

    const KivControlHelper& helper_;
    const std::string name_;
    const ExecuteOptions& options_;
    OwnedDescriptor readEnd_{-1};
    // Declared before the input end, so the signal is held until that end is closed.
    std::optional<HeldBrokenPipeSignal> heldBrokenPipe_;
    OwnedDescriptor inputEnd_{-1};
    std::string_view pendingInput_;
    std::optional<SpawnedChild> child_;
    double startTime_ = 0;
    double nextHeartbeat_ = 0;
    std::optional<double> exitTime_;
    bool outputClosed_;
    bool finished_ = false;
    std::string captured_;
    std::string readBuffer_ = std::string(transferChunkBytes, '\0');
};

}  // namespace

CommandResult runProgram(const KivControlHelper& helper, const std::string& executable, const Arguments& arguments,
                         const ExecuteOptions& options) {
    CommandRun run(helper, executable, arguments, options);
    return run.waitForResult();
}
