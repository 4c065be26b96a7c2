// Loads, unloads and looks up jobs, keeping the shared state consistent with the live supervisors.

#include "supervisor/job_loading.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>

#include "frame/boot_id.h"
#include "frame/test_stop_points.h"
#include "kiv_common/owned_descriptor.h"
#include "supervisor/job_identity.h"
#include "supervisor/load_mark.h"
#include "supervisor/supervisor.h"
#include "supervisor/supervisor_handover.h"

namespace {

using namespace std::chrono_literals;

constexpr auto supervisorStartTimeout = 5s;
// Beyond the job's own exit timeout, time for the supervisor to kill what is left and to exit.
constexpr auto unloadMargin = 5s;

struct SpawnedSupervisor {
    ProcessIdentity identity;
    OwnedDescriptor channel;  // our end of its standard input (supervisor_handover.h)
};

// The supervisor runs kiv-launchd, detached in its own session, with nothing of ours open but its
// channel: a caller that captures our output sees it end when we exit.
std::optional<SpawnedSupervisor> spawnSupervisor(const CommandContext& context, const std::string& label) {
    int channel[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return std::nullopt;
    OwnedDescriptor ours(channel[0]), theirs(channel[1]);
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    const sigset_t blocked = supervisorSignals();
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setsigdefault(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Like any daemon, it keeps no folder of the caller busy.
    posix_spawn_file_actions_addchdir_np(&actions, "/");

    std::string program = "kiv-launchd", verb = "__supervise", labelArgument = label;
    char* argv[] = {program.data(), verb.data(), labelArgument.data(), nullptr};
    // The environment the store was found with, so that the supervisor finds the same store.
    std::vector<std::string> entries;
    for (const auto& [name, value] : context.environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, context.program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return std::nullopt;
    const auto identity = identifyProcess(pid);
    if (!identity) return std::nullopt;
    return SpawnedSupervisor{*identity, std::move(ours)};
}

// Kills the supervisor and everything of its load, and forgets the job, for a supervisor that did
// not go away in time: once it is gone nothing else stops its run, so what carries the load's mark
// goes too, whatever the record could name.
void forceUnload(const CommandContext& context, const JobRecord& record) {
    const auto lock = context.store.lock();
    signalSupervisor(record, SIGKILL);
    signalProcessesOfLoad(record, SIGKILL);
    if (const auto stored = context.store.load(record.definition.label); stored && stored->supervisor == record.supervisor) {
        signalJobProcessGroup(*stored, SIGKILL);
        context.store.remove(lock, record.definition.label);
    }
}

// Asks the supervisor to unload its job (it stops the run it holds in memory, which its record may
// not name), and kills it only once the job's exit timeout has passed.
void unloadThroughSupervisor(const CommandContext& context, const JobRecord& record) {
    const auto timeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(record.definition.exitTimeout) + unloadMargin);
    signalSupervisor(record, supervisor_signal::unload);
    const auto label = record.definition.label;
    const bool unloaded = waitUntil(
        [&] {
            const auto stored = context.store.load(label);
            return !supervisorRuns(record) || !stored || stored->supervisor != record.supervisor;
        },
        timeout);
    const auto stored = context.store.load(label);
    if (!unloaded || (stored && stored->supervisor == record.supervisor)) forceUnload(context, record);
}

LaunchdFailure unreadableBoot(const std::string& failurePrefix) {
    const std::string detail =
        "kiv-launchd cannot read this computer's boot id (/proc/sys/kernel/random/boot_id), which tells this "
        "boot's jobs from an earlier boot's. Check that /proc is mounted and readable, then try again.";
    if (failurePrefix.empty()) return LaunchdFailure(launchd_error::inputOutput, detail);
    return verbFailure(failurePrefix, launchd_error::inputOutput, detail);
}

// A record without a boot id whose supervisor was lost before any verb adopted it. What outlives a
// run is the record itself, which its supervisor wrote at every start and exit: one written since
// this boot began is this boot's, a job idle between two of its runs included. A run that is still
// the job's program with the job's arguments, leading its own session, is this boot's too (the clock
// may have been set forward since the record was written). Either way it is taken over.
bool recordOfThisBoot(const CommandContext& context, const JobRecord& record) {
    const auto bootStart = currentBootStart(context.store.root(), context.environment);
    const auto saved = context.store.savedAt(record.definition.label);
    return (bootStart && saved && *saved >= *bootStart) || jobProcessRuns(record);
}

// What a verb may rely on: a job of an earlier boot is not loaded (its processes ended with that boot
// and their identities may now name others, so nothing is signalled). While the boot cannot be told,
// nothing is judged and the store stays as it is: the verb is refused. A job of this boot whose
// supervisor is gone is still loaded and gets a new supervisor, which resumes it; it is handed its
// record directly, so a store that cannot take the new record (a full disk) does not stop it, and
// a later verb starts no second one beside it. A job whose supervisor never made its first start
// (its loader was killed before handing it over) was never started: it is loaded anew, so that it
// runs as its definition asks. Records written before boots were recorded count as this boot's while
// their supervisor runs, or, once it is lost, while the record or its run shows this boot
// (recordOfThisBoot). Returns the new supervisors.
std::vector<SpawnedSupervisor> superviseLostJobs(const CommandContext& context, const JobStore::Lock& lock,
                                                 const std::string& failurePrefix = {}) {
    const auto records = context.store.loadAll();
    if (records.empty()) return {};
    const auto boot = currentBootId(context.store.root(), context.environment);
    if (!boot) throw unreadableBoot(failurePrefix);
    std::vector<SpawnedSupervisor> started;
    for (JobRecord record : records) {
        if (supervisorRuns(record)) {
            if (record.bootId.empty()) {
                // Adopted as it is: its runs carry no mark, and drawing one now would disown them.
                record.bootId = *boot;
                try {
                    context.store.save(lock, record);
                } catch (const LaunchdFailure&) {
                    // Adopted again by the next verb.
                }
            }
            if (isSameBoot(record.bootId, boot)) continue;
        }
        if (record.bootId.empty() && recordOfThisBoot(context, record)) record.bootId = *boot;
        if (!isSameBoot(record.bootId, boot)) {
            context.store.remove(lock, record.definition.label);
            continue;
        }
        if (anySupervisorOfJobRuns(record.definition.label, context.environment)) continue;
        // Left as it is when no supervisor can be started: the next verb tries again.
        auto supervisor = spawnSupervisor(context, record.definition.label);
        if (!supervisor) continue;
        const ProcessIdentity lost = record.supervisor;
        record.supervisor = supervisor->identity;
        // Once set, `resumed` stays until a supervisor is ready: a successor lost before it took
        // the job over still hands on a job that was started.
        record.resumed = record.supervisorReady || record.resumed;
        record.supervisorReady = false;
        try {
            context.store.save(lock, record);
        } catch (const LaunchdFailure&) {
            // The supervisor writes the record itself once there is room.
        }
        handOverJob(supervisor->channel.get(), {record, lost});
        started.push_back(std::move(*supervisor));
    }
    return started;
}

// New supervisors have taken over once they say so (or are gone), so that a report shows what they found.
void awaitSupervisors(const std::vector<SpawnedSupervisor>& supervisors) {
    const auto deadline = std::chrono::steady_clock::now() + supervisorStartTimeout;
    for (const SpawnedSupervisor& supervisor : supervisors) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        awaitJobStart(supervisor.channel.get(), std::max(left, std::chrono::milliseconds::zero()));
    }
}

// Runs `read` on a store whose lost supervisors have been replaced.
template <typename Read>
auto readSupervised(const CommandContext& context, Read read) {
    std::vector<SpawnedSupervisor> started;
    {
        const auto lock = context.store.lock();
        started = superviseLostJobs(context, lock);
    }
    awaitSupervisors(started);
    return read();
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

LaunchdFailure serviceNotFound(const CommandContext& context, const std::string& label) {
    return LaunchdFailure(launchd_error::serviceNotFound, "Could not find service \"" + label +
                                                              "\" in domain for user gui: " + std::to_string(context.user));
}

std::optional<JobRecord> findLoadedJob(const CommandContext& context, const std::string& label) {
    return readSupervised(context, [&] { return context.store.load(label); });
}

std::vector<JobRecord> allLoadedJobs(const CommandContext& context) {
    return readSupervised(context, [&] { return context.store.loadAll(); });
}

void loadJob(const CommandContext& context, JobRecord record, const std::string& failurePrefix) {
    const std::string& label = record.definition.label;
    std::optional<SpawnedSupervisor> supervisor;
    {
        const auto lock = context.store.lock();
        superviseLostJobs(context, lock, failurePrefix);
        if (context.store.load(label)) {
            throw JobAlreadyLoaded(
                verbFailure(failurePrefix, launchd_error::inputOutput, "The service " + label + " is already loaded."));
        }
        if (!record.submitted() && context.store.isDisabled(label)) {
            throw verbFailure(failurePrefix, launchd_error::serviceDisabled,
                              "Enable it first: enable " + ServiceTarget{{context.user}, label}.text());
        }
        // A record without its boot would be taken for another boot's by the next verb.
        const auto boot = currentBootId(context.store.root(), context.environment);
        if (!boot) throw unreadableBoot(failurePrefix);
        auto spawned = spawnSupervisor(context, label);
        if (!spawned) {
            throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job's supervisor could not be started.");
        }
        supervisor.emplace(std::move(*spawned));
        record.bootId = *boot;
        record.loadMark = newLoadMark();
        record.supervisor = supervisor->identity;
        try {
            context.store.save(lock, record);
        } catch (const LaunchdFailure& failure) {
            // Handed nothing, the supervisor ends without starting anything.
            throw verbFailure(failurePrefix, launchd_error::inputOutput, failure.what());
        }
        stopPointReached(context.environment, "record-saved");
        handOverJob(supervisor->channel.get(), {record, std::nullopt});
    }
    const StartReport report = awaitJobStart(supervisor->channel.get(), supervisorStartTimeout);
    switch (report.outcome) {
    case StartReport::Outcome::started: return;
    case StartReport::Outcome::refused:
        // The supervisor stopped what it started and forgot the job.
        throw verbFailure(failurePrefix, launchd_error::inputOutput, report.refusal);
    case StartReport::Outcome::gone:
    case StartReport::Outcome::silent: break;
    }
    unloadThroughSupervisor(context, record);
    throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job's supervisor did not start.");
}

bool unloadJob(const CommandContext& context, const std::string& label) {
    const auto record = findLoadedJob(context, label);
    if (!record) return false;
    unloadThroughSupervisor(context, *record);
    return true;
}
