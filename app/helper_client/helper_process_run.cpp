// The poll loop of one helper run and the decision on its reply.
#include "helper_client/helper_process_run.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "helper_client/helper_limits.h"
#include "helper_client/progress_line_collector.h"

namespace {

// A cancel or the passing of the time limit wakes no descriptor by itself, so this wait bounds how
// late the loop sees it.
constexpr int pollMilliseconds = 25;
constexpr double streamCloseGraceSeconds = 1.0;
constexpr qsizetype chunkBytes = 65'536;
// Cut in bytes, so a character split at the end decodes to a replacement character.
constexpr qsizetype invalidReplyExcerptBytes = 2'048;

// Writing to a helper that closed its input must fail with EPIPE rather than kill the app. Linux
// has no per-descriptor switch for that, so the signal is blocked on this thread for the run and
// a SIGPIPE it caused is discarded before the mask is restored.
class BrokenPipeSignalBlock {
public:
    BrokenPipeSignalBlock() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        // Only this thread is affected, and start() gives the child an empty mask, so the helper
        // does not inherit the block.
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
    }
    ~BrokenPipeSignalBlock() {
        // If SIGPIPE was already blocked before the run, a pending one may be the caller's and
        // stays pending. Otherwise it is taken with a zero timeout, because restoring the mask
        // with it still pending would deliver it.
        if (!sigismember(&previous_, SIGPIPE)) {
            sigset_t pending;
            const timespec noWait{};
            if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) sigtimedwait(&pipeSignal_, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeSignalBlock(const BrokenPipeSignalBlock&) = delete;
    BrokenPipeSignalBlock& operator=(const BrokenPipeSignalBlock&) = delete;

private:
    sigset_t pipeSignal_;
    sigset_t previous_;
};

// Runs the cleanup on every way out of the loop, in its fixed order.
class RunCleanup {
public:
    RunCleanup(HelperProcess& process, ProgressLineCollector& collector, HelperProcessCancellation& cancellation)
        : process_(process), collector_(collector), cancellation_(cancellation) {}
    // Stopping can block for about 1.5 seconds, and a cancel may arrive meanwhile, so the
    // cancellation lets go of the process last. It must do so before the process is destroyed, or
    // cancel() would call into a dead object.
    ~RunCleanup() {
        process_.stop();
        process_.closeInput();
        collector_.finish();
        cancellation_.clear();
    }
    RunCleanup(const RunCleanup&) = delete;
    RunCleanup& operator=(const RunCleanup&) = delete;

private:
    HelperProcess& process_;
    ProgressLineCollector& collector_;
    HelperProcessCancellation& cancellation_;
};

bool isTransient(int errorNumber) {
    return errorNumber == EAGAIN || errorNumber == EINTR;
}

// One JSON object and nothing but white space around it; accepted only with exit status 0 and
// "ok" true.
HelperResult decideReply(const QByteArray& reply, int exitStatus) {
    const std::optional<HelperResponse> response = HelperResponse::decode(reply);
    // Checked before the exit status, so a helper that fails without a decodable reply gives
    // invalidResponse, not commandFailed.
    if (!response) return HelperClientError::invalidResponse(QString::fromUtf8(reply.left(invalidReplyExcerptBytes)));
    // A child ended by a signal has status -1, so even a reply with "ok" true is refused then. The
    // message is passed on as the helper wrote it; only an accepted reply is reworded, by
    // HelperResult's constructor.
    if (exitStatus != 0 || !response->ok) return HelperClientError::commandFailed(response->message);
    return *response;
}

// The loop's state while the child runs.
class RunLoop {
public:
    // The clock is first read here, after the launch, so the time spent starting the child does
    // not count towards the time limit.
    RunLoop(const HelperProcessRun& run, HelperProcess& process, ProgressLineCollector& collector,
            HelperProcessCancellation& cancellation)
        : run_(run), process_(process), collector_(collector), cancellation_(cancellation),
          inputFinished_(!run.request.standardInput), startTime_(run.clock->uptime()) {}

    HelperResult loop() {
        for (;;) {
            if (std::optional<HelperResult> outcome = pass()) return *outcome;
        }
    }

private:
    // One round of the loop: an outcome ends the run, nullopt asks for another pass. Cancel is
    // tested before the time limit, and both before the reply, so a finished reply still loses to
    // either.
    std::optional<HelperResult> pass() {
        if (cancellation_.isCancelled()) return HelperClientError::cancelled();
        const double now = run_.clock->uptime();
        // A limit of 0 ends the run on the first pass, since 0 is already reached.
        if (run_.request.timeoutSeconds && *run_.request.timeoutSeconds <= now - startTime_)
            return HelperClientError::timedOut();
        if (!process_.isRunning()) {
            if (!exitTime_) exitTime_ = now;
            // The exit alone does not decide the run: the pipes may still hold unread bytes, so
            // both streams must first be read to their end.
            if (outputClosed_ && errorClosed_) {
                // A cancel may have come since the check at the top of this pass; its SIGTERM may
                // even be what ended the child.
                if (cancellation_.isCancelled()) return HelperClientError::cancelled();
                return decideReply(reply_, process_.exitStatus());
            }
            // Counted from the pass that first saw the exit: seen at 10.0, the run still waits at
            // 11.0 and gives up at 11.02.
            if (now - *exitTime_ > streamCloseGraceSeconds) return HelperClientError::streamDidNotClose();
        }

        // poll skips an entry with a negative descriptor and reports no events for it. With every
        // entry skipped, the call is just the pause between passes.
        std::array<pollfd, 3> streams{{
            {outputClosed_ ? -1 : process_.outputDescriptor(), POLLIN, 0},
            {errorClosed_ ? -1 : process_.errorDescriptor(), POLLIN, 0},
            {inputFinished_ ? -1 : process_.inputDescriptor(), POLLOUT, 0},
        }};
        if (poll(streams.data(), streams.size(), pollMilliseconds) < 0) {
            if (errno != EINTR) return HelperClientError::systemCallFailed(QStringLiteral("poll"), errno);
            // After an interrupted poll the events tell nothing, so this pass reads nothing and
            // the next one polls again.
            for (pollfd& stream : streams) stream.revents = 0;
        }
        // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP, and
        // the read returning 0 is what marks the end.
        if (streams[0].revents) {
            if (std::optional<HelperResult> failure = readOutput()) return failure;
        }
        if (streams[1].revents) {
            if (std::optional<HelperResult> failure = readProgress()) return failure;
        }
        // Called even when the pipe is not writable, so that the input is still closed once the
        // child has ended.
        writeInput(streams[2].revents != 0);
        return std::nullopt;
    }

    std::optional<HelperResult> readOutput() {
        const ssize_t count = read(process_.outputDescriptor(), buffer_.data(), buffer_.size());
        if (count > 0) {
            // Tested before appending, so the kept reply never exceeds the limit; a reply of
            // exactly the limit is accepted.
            if (reply_.size() + count > run_.outputLimit) return HelperClientError::outputLimitExceeded();
            reply_.append(buffer_.data(), count);
        } else if (count == 0) {
            outputClosed_ = true;
            // Tells stop() not to take this stream for one that a descendant still holds open.
            process_.markOutputEnded();
        } else if (!isTransient(errno)) {
            return HelperClientError::systemCallFailed(QStringLiteral("read"), errno);
        }
        return std::nullopt;
    }

    std::optional<HelperResult> readProgress() {
        const ssize_t count = read(process_.errorDescriptor(), buffer_.data(), buffer_.size());
        if (count > 0) {
            // The total covers the whole run, while a false from the collector ends the run even
            // when the total is still small.
            errorTotal_ += count;
            if (errorTotal_ > helper_limits::maximumProgressBytes) return HelperClientError::progressLimitExceeded();
            if (!collector_.consume(QByteArrayView(buffer_.data(), count)))
                return HelperClientError::progressLimitExceeded();
        } else if (count == 0) {
            errorClosed_ = true;
            process_.markErrorEnded();
        } else if (!isTransient(errno)) {
            return HelperClientError::systemCallFailed(QStringLiteral("read"), errno);
        }
        return std::nullopt;
    }

    // A helper that stops reading its input ends the input, not the run.
    void writeInput(bool writable) {
        if (inputFinished_ || process_.inputDescriptor() < 0) return;
        const QByteArray& input = *run_.request.standardInput;
        if (writable && inputOffset_ < input.size()) {
            // A full pipe may take less than offered, so the offset moves by what was written. At
            // full writes, 150,000 bytes go out as 65,536, 65,536 and 18,928.
            const qsizetype length = std::min(chunkBytes, input.size() - inputOffset_);
            const ssize_t written = write(process_.inputDescriptor(), input.constData() + inputOffset_, length);
            if (written > 0) {
                inputOffset_ += written;
            } else if (written < 0 && !isTransient(errno)) {
                finishInput();
                return;
            }
        }
        // Closing is how the helper sees the end of its input; without it, one that reads to the
        // end would wait on. Empty input closes on the first pass, and what is left when the child
        // ends is dropped.
        if (inputOffset_ == input.size() || !process_.isRunning()) finishInput();
    }

    void finishInput() {
        process_.closeInput();
        inputFinished_ = true;
    }

    const HelperProcessRun& run_;
    HelperProcess& process_;
    ProgressLineCollector& collector_;
    HelperProcessCancellation& cancellation_;
    bool outputClosed_ = false;
    bool errorClosed_ = false;
    bool inputFinished_;
    qsizetype inputOffset_ = 0;
    qint64 errorTotal_ = 0;
    QByteArray reply_;
    const double startTime_;
    std::optional<double> exitTime_;
    // Shared by both reads, which is fine because each chunk is handed on before the next read
    // overwrites it.
    std::array<char, chunkBytes> buffer_{};
};

}  // namespace

HelperResult runHelperProcess(const HelperProcessRun& run, HelperProcessCancellation& cancellation) {
    const BrokenPipeSignalBlock brokenPipeSignalBlock;
    if (cancellation.isCancelled()) return HelperClientError::cancelled();

    HelperProcess process;
    ProgressLineCollector collector(run.progress);
    // Declared after the process and the collector, so it is destroyed first, while both still
    // exist. The outcome is already decided by then, and stopping the child cannot change it.
    const RunCleanup cleanup(process, collector, cancellation);
    const int launchFailure =
        cancellation.launch(process, run.executable, run.request.arguments, run.request.standardInput.has_value());
    if (launchFailure == ECANCELED) return HelperClientError::cancelled();
    // A child may exist even now, if its pipes could not be made non-blocking; the cleanup stops
    // it.
    if (launchFailure != 0) return HelperClientError::launchFailed(run.executable, launchFailure);
    return RunLoop(run, process, collector, cancellation).loop();
}
