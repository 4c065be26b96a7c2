// Keeps one loaded job running as its definition asks, until the job is unloaded.

#include "supervisor/supervisor.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "supervisor/job_identity.h"
#include "supervisor/job_process.h"
#include "logs/log_file.h"
#include "frame/launchd_failure.h"
#include "supervisor/supervisor_handover.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto killGrace = 2s;
constexpr auto stopPollInterval = 20ms;
constexpr int forkFailureStatus = 71;  // EX_OSERR
constexpr auto recordRetryInterval = 2s;

class Supervisor {
public:
    Supervisor(const JobStore& store, SupervisorHandover handover, int signalDescriptor)
        : store_(store), record_(std::move(handover.record)), predecessor_(handover.replaces), signals_(signalDescriptor) {}

    int run() {
        if (record_.definition.startInterval > 0) nextPeriodicRun_ = Clock::now() + interval();
        const bool resumed = record_.resumed;
        if (resumed) {
            resume();
        } else if (startsAtLoad(record_.definition)) {
            startJob();
        }
        record_.supervisorReady = true;
        const auto refusal = publish();
        // A new load whose start cannot be recorded is given up, so that no run is left that no
        // record names; its loader says why. A job taken over is kept from memory, as ever.
        if (refusal && !resumed) {
            stopJob();
            forget();
            reportJobStart(*refusal);
            return 1;
        }
        reportJobStart({});
        while (!unloading_) {
            waitForEvent();
            runDueWork();
        }
        stopJob();
        forget();
        return 0;
    }

    ~Supervisor() {
        if (adopted_ >= 0) ::close(adopted_);
    }

private:
    std::chrono::seconds interval() const { return std::chrono::seconds(record_.definition.startInterval); }
    std::chrono::seconds throttle() const { return std::chrono::seconds(record_.definition.throttleInterval); }
    std::chrono::seconds exitTimeout() const { return std::chrono::seconds(record_.definition.exitTimeout); }

    // Writes our view of the job, unless the job was meanwhile unloaded by force or loaded anew, in
    // which case this supervisor has nothing left to do (a record still naming the supervisor we
    // replace is ours to write: the store could not take our takeover). A store that cannot take
    // the write (a full disk) does not end the supervision: the job is kept as it asks from what we
    // hold here, the write is tried again until it succeeds, and the job's error log hears of it
    // once. Returns why the store refused the write.
    std::optional<std::string> publish() {
        try {
            const auto lock = store_.lock();
            const auto stored = store_.load(record_.definition.label);
            const bool ours = stored && (stored->supervisor == record_.supervisor || stored->supervisor == predecessor_);
            if (!ours) {
                unloading_ = true;
                return std::nullopt;
            }
            store_.save(lock, record_);
            predecessor_.reset();
            recordRetry_.reset();
            unwrittenReported_ = false;
            return std::nullopt;
        } catch (const LaunchdFailure& failure) {
            recordRetry_ = Clock::now() + recordRetryInterval;
            if (!unwrittenReported_) {
                appendToErrorLog(std::string(failure.what()) +
                                 "; the job stays supervised, and its state is written once that is possible again.");
            }
            unwrittenReported_ = true;
            return failure.what();
        }
    }

    void appendToErrorLog(const std::string& line) const {
        const OpenedLog log = openLogFile(record_.definition.standardErrorPath);
        if (log.descriptor.get() < 0) return;
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(log.descriptor.get(), text.data(), text.size());
    }

    void forget() {
        const auto lock = store_.lock();
        const auto stored = store_.load(record_.definition.label);
        if (stored && stored->supervisor == record_.supervisor) store_.remove(lock, record_.definition.label);
    }

    // The job was loaded before us: RunAtLoad has had its turn, so only KeepAlive starts anything.
    void resume() {
        record_.resumed = false;
        // A lost supervisor may have restarted the job without recording the new run.
        if (!jobProcessRuns(record_)) {
            if (const auto run = unrecordedRunOfLoad(record_)) record_.process = *run;
        }
        adopted_ = watchJobProcess(record_);
        if (adopted_ >= 0) {
            jobPid_ = record_.process.pid;
            return;
        }
        if (!record_.process.empty()) {
            record_.process = {};
            if (restartsAfterUnseenExit(record_.definition.keepAlive)) pendingStart_ = Clock::now();
        } else if (record_.lastExit) {
            // The lost supervisor may have been waiting out the throttle before a restart.
            scheduleRestartAfter(*record_.lastExit);
        }
    }

    // The adopted run ended: its exit status went to its parent, not to us.
    void forgetAdoptedJob() {
        ::close(adopted_);
        adopted_ = -1;
        jobPid_ = 0;
        record_.process = {};
        publish();
    }

    void onAdoptedJobExit() {
        forgetAdoptedJob();
        // Its group's number is no longer known to be its own (signalGroup).
        terminate([this](int signal) { return signalLoad(signal); });
        if (restartsAfterUnseenExit(record_.definition.keepAlive)) pendingStart_ = Clock::now();
    }

    // Starts a run. One whose log path cannot take a stream (a folder put there) runs all the same,
    // that stream on the null device, as launchd's would: the minute's check that heals the server
    // must not be stopped by its own log. The record keeps why, for print, and the error log hears
    // it when it is new and the log can take the line.
    void startJob() {
        lastStart_ = Clock::now();
        const JobLaunch launch = prepareLaunch(record_);
        const JobLogs logs = openJobLogs(launch.standardOutPath, launch.standardErrorPath);
        if (!logs.problem.empty() && logs.problem != record_.logProblem) appendToErrorLog(logs.problem);
        record_.logProblem = logs.problem;
        const pid_t pid = startJobProcess(launch, logs);
        if (pid < 0) {
            recordExit(ExitStatus{false, forkFailureStatus});
            scheduleRestartAfter(*record_.lastExit);
            return;
        }
        jobPid_ = pid;
        record_.process = identifyProcess(pid).value_or(ProcessIdentity{pid, 0});
        ++record_.runs;
        publish();
    }

    void recordExit(const ExitStatus& exit) {
        jobPid_ = 0;
        record_.process = {};
        record_.lastExit = exit;
        publish();
    }

    void scheduleRestartAfter(const ExitStatus& exit) {
        if (!restartsAfter(record_.definition.keepAlive, exit)) return;
        pendingStart_ = std::max(Clock::now(), lastStart_.value_or(Clock::now()) + throttle());
    }

    // Reaps every exited child (descendants that were handed to us as their subreaper) but the run's
    // leader, whose exit is recorded and which is left unreaped until its group has been stopped
    // (terminate): see signalGroup.
    std::optional<ExitStatus> collectExitedChildren() {
        std::optional<ExitStatus> jobExit;
        siginfo_t info{};
        if (jobPid_ > 0 && adopted_ < 0 && ::waitid(P_PID, jobPid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == jobPid_) {
            exitedLeader_ = jobPid_;
            jobExit = ExitStatus::fromChildInfo(info);
            recordExit(*jobExit);
        }
        // The leader may have exited since it was looked at: it is not a straggler to reap unseen,
        // or its exit would never be recorded, nothing would be started again, and its number could
        // name another group while we still signal it. Its exit is collected by the next look.
        for (const pid_t child : exitedChildProcesses(::getpid())) {
            if (child != exitedLeader_ && child != jobPid_) ::waitpid(child, nullptr, WNOHANG);
        }
        return jobExit;
    }

    // Once its group has been stopped, the leader's number may go to another process.
    void reapExitedLeader() {
        if (exitedLeader_ > 0) ::waitpid(exitedLeader_, nullptr, 0);
        exitedLeader_ = 0;
    }

    // SIGTERM, up to the exit timeout, then SIGKILL: `signalTargets` signals what is left and says
    // whether anything was. The run's leader, if it exited meanwhile, is reaped after.
    void terminate(const std::function<bool(int)>& signalTargets) {
        stopTargets(signalTargets);
        reapExitedLeader();
    }

    void stopTargets(const std::function<bool(int)>& signalTargets) {
        if (!signalTargets(SIGTERM)) return;
        for (const auto& [signal, wait] : {std::pair{SIGKILL, exitTimeout()}, std::pair{0, killGrace}}) {
            const auto deadline = Clock::now() + wait;
            while (Clock::now() < deadline && signalTargets(0)) {
                collectExitedChildren();
                std::this_thread::sleep_for(stopPollInterval);
            }
            if (!signalTargets(0)) break;
            if (signal != 0) signalTargets(signal);
        }
        // Collected after the last check: a job that exited between a collection and that check
        // would otherwise be collected later as an exit of its own, restarted after the throttle,
        // and a restart asked for now would start nothing.
        collectExitedChildren();
    }

    // A group is signalled by its number only while that number cannot belong to another group. A
    // group's number is its leader's process identifier, and the kernel gives an identifier to no
    // other process, so to no new group, until its process has been reaped, which only its parent
    // does. Our own run is our child: until we reap it, alive or exited, its number is its group's,
    // so we reap it only once its group has been stopped (collectExitedChildren, terminate). A run
    // taken over from a lost supervisor is another's child, reaped by that parent as soon as it
    // ends: its members are each signalled through a descriptor of their own (pidfd), and only
    // while the leader's own descriptor shows it has not ended (signalGroupWhileLeaderRuns); once it
    // has, what is left of that run is stopped by the load's mark alone. Signal 0 asks whether a
    // live member is left: an exited member waiting for its parent must not pass for running. Our
    // run's leader counts as live until its exit is collected: the first thread of a process can
    // end before the rest (a dying multi-threaded server on a busy machine), and /proc then shows
    // the leader exited while its other threads still run and no exit can be collected yet; a stop
    // that took it for gone would leave the job's exit to come later, and a restart asked for now
    // would start nothing.
    bool signalGroup(pid_t group, int signal) const {
        if (group <= 0) return false;
        if (adopted_ >= 0 && group == jobPid_) return signalGroupWhileLeaderRuns(adopted_, group, signal);
        if (group != jobPid_ && group != exitedLeader_) return false;
        if (signal == 0) return group == jobPid_ || processGroupHasLiveMembers(group);
        return ::kill(-group, signal) == 0;
    }

    // Everything the load started that is still running, its own session made by setsid included:
    // it carries the load's mark (a supervisor never counts, processesOfLoad).
    bool signalLoad(int signal) const { return signalProcessesOfLoad(record_, signal); }

    // Signal 0 stops at the first live member found: a stop asks it every few milliseconds until
    // the job is gone, and the load's mark is read from the environment of every process on the
    // machine, the dearest of the three looks.
    std::function<bool(int)> groupAndLoad(pid_t group) const {
        return [this, group](int signal) {
            const bool grouped = signalGroup(group, signal);
            if (signal == 0 && grouped) return true;
            return signalLoad(signal) || grouped;
        };
    }

    // The job's process group, what carries the load's mark, and descendants that left the group and
    // were handed to us when their parent died (a run of an older load's record has no mark). A
    // child leading a session of its own is no such straggler: supervisors and jobs lead theirs, and
    // one loaded by a verb run inside our job's tree comes to us as an orphan too.
    bool signalJobAndStragglers(pid_t group, int signal) const {
        bool anything = groupAndLoad(group)(signal);
        if (signal == 0 && anything) return true;
        for (const pid_t child : childProcesses(::getpid(), /*withSessionLeaders=*/false)) {
            anything = ::kill(child, signal) == 0 || anything;
        }
        return anything;
    }

    // The job's exit is recorded on the way, but a stopped job is not restarted by KeepAlive.
    void stopJob() {
        const pid_t group = jobPid_;
        terminate([this, group](int signal) { return signalJobAndStragglers(group, signal); });
        if (adopted_ >= 0) forgetAdoptedJob();
    }

    void onJobExit(const ExitStatus& exit, pid_t group) {
        // As with launchd, what the job left behind does not outlive it.
        terminate(groupAndLoad(group));
        scheduleRestartAfter(exit);
    }

    void handleSignal(int signal) {
        switch (signal) {
        case SIGCHLD: {
            const pid_t group = jobPid_;
            if (const auto exit = collectExitedChildren()) onJobExit(*exit, group);
            break;
        }
        case supervisor_signal::startNow:
            if (jobPid_ == 0) pendingStart_ = Clock::now();
            break;
        case supervisor_signal::restartNow:
            stopJob();
            pendingStart_ = Clock::now();
            break;
        default: unloading_ = true; break;
        }
    }

    int pollTimeoutMilliseconds() const {
        std::optional<Clock::time_point> next;
        for (const auto& due : {pendingStart_, nextPeriodicRun_, recordRetry_}) {
            if (due && (!next || *due < *next)) next = due;
        }
        if (!next) return -1;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        return static_cast<int>(std::clamp<long long>(wait.count(), 0, 60'000));
    }

    void waitForEvent() {
        pollfd descriptors[2] = {{signals_, POLLIN, 0}, {adopted_, POLLIN, 0}};
        if (::poll(descriptors, adopted_ >= 0 ? 2 : 1, pollTimeoutMilliseconds()) <= 0) return;
        signalfd_siginfo info{};
        while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            handleSignal(static_cast<int>(info.ssi_signo));
        }
        // A signal handled above may have stopped the adopted run already.
        if (adopted_ >= 0 && descriptors[1].revents != 0) onAdoptedJobExit();
    }

    void runDueWork() {
        const auto now = Clock::now();
        if (recordRetry_ && *recordRetry_ <= now) publish();
        if (pendingStart_ && *pendingStart_ <= now) {
            pendingStart_.reset();
            if (jobPid_ == 0) startJob();
        }
        if (nextPeriodicRun_ && *nextPeriodicRun_ <= now) {
            if (jobPid_ == 0) startJob();
            while (*nextPeriodicRun_ <= now) *nextPeriodicRun_ += interval();
        }
    }

    const JobStore& store_;
    JobRecord record_;
    std::optional<ProcessIdentity> predecessor_;  // the lost supervisor our record replaces, until it is written
    int signals_;
    pid_t jobPid_ = 0;
    pid_t exitedLeader_ = 0;  // our run that exited, unreaped while its group is stopped
    int adopted_ = -1;        // watches a run started by a lost supervisor
    bool unloading_ = false;
    std::optional<Clock::time_point> lastStart_;
    std::optional<Clock::time_point> pendingStart_;
    std::optional<Clock::time_point> nextPeriodicRun_;
    std::optional<Clock::time_point> recordRetry_;  // when to try again to write a record the store refused
    bool unwrittenReported_ = false;
};

int openSignalDescriptor() {
    const sigset_t signals = supervisorSignals();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    return ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

}  // namespace

sigset_t supervisorSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, supervisor_signal::startNow, supervisor_signal::restartNow}) {
        sigaddset(&signals, signal);
    }
    return signals;
}

int superviseJob(const JobStore& store, const std::string& label) {
    const int signals = openSignalDescriptor();
    if (signals < 0) return 1;
    // Descendants that leave the job's process group come back to us when orphaned, so they can be stopped too.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const auto self = identifyProcess(::getpid());
    // Whoever spawned us hands the job over once it has tried to record us.
    auto handover = receiveJob();
    if (!self || !handover || handover->record.supervisor != *self || handover->record.definition.label != label) return 1;
    const int status = Supervisor(store, std::move(*handover), signals).run();
    ::close(signals);
    return status;
}
