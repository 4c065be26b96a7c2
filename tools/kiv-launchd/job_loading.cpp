// Loads, unloads and looks up jobs, keeping the shared state consistent with the live supervisors.

#include "job_loading.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>

#include "boot_id.h"
#include "job_identity.h"
#include "supervisor.h"

namespace {

using namespace std::chrono_literals;

constexpr auto supervisorStartTimeout = 5s;
// Beyond the job's own exit timeout, time for the supervisor to kill what is left and to exit.
constexpr auto unloadMargin = 5s;

// The supervisor runs kiv-launchd, detached in its own session, with nothing of ours open: a caller
// that captures our output sees it end when we exit.
std::optional<ProcessIdentity> spawnSupervisor(const CommandContext& context, const std::string& label) {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    const sigset_t blocked = supervisorSignals();
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setsigdefault(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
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
    return identifyProcess(pid);
}

// For a supervisor that did not come up or did not go away in time: kill it and the job, forget the job.
void forceUnload(const CommandContext& context, const JobRecord& record) {
    const auto lock = context.store.lock();
    signalSupervisor(record, SIGKILL);
    if (const auto stored = context.store.load(record.definition.label); stored && stored->supervisor == record.supervisor) {
        signalJobProcessGroup(*stored, SIGKILL);
        context.store.remove(lock, record.definition.label);
    }
}

// What a verb may rely on: a job of an earlier boot is not loaded (its processes ended with that boot
// and their identities may now name others, so nothing is signalled); nor is any job while the boot
// cannot be told. A job of this boot whose supervisor is gone is still loaded and gets a new
// supervisor, which resumes it. Records written before boots were recorded count as this boot's
// while their supervisor runs. Returns the new supervisors.
std::vector<ProcessIdentity> superviseLostJobs(const CommandContext& context, const JobStore::Lock& lock) {
    const auto boot = currentBootId(context.store.root(), context.environment);
    std::vector<ProcessIdentity> started;
    for (JobRecord record : context.store.loadAll()) {
        const bool supervised = isSameBoot(record.bootId, boot) && supervisorRuns(record);
        if (supervised) continue;
        if (boot && record.bootId.empty() && supervisorRuns(record)) {
            record.bootId = *boot;
        record.loadMark = newLoadMark();
            context.store.save(lock, record);
            continue;
        }
        if (!isSameBoot(record.bootId, boot)) {
            context.store.remove(lock, record.definition.label);
            continue;
        }
        // Left as it is when no supervisor can be started: the next verb tries again.
        const auto supervisor = spawnSupervisor(context, record.definition.label);
        if (!supervisor) continue;
        record.supervisor = *supervisor;
        record.supervisorReady = false;
        record.resumed = true;
        context.store.save(lock, record);
        started.push_back(*supervisor);
    }
    return started;
}

// New supervisors have taken over once they are ready (or gone), so that a report shows what they found.
void awaitSupervisors(const CommandContext& context, const std::vector<ProcessIdentity>& supervisors) {
    if (supervisors.empty()) return;
    waitUntil(
        [&] {
            for (const JobRecord& record : context.store.loadAll()) {
                const bool started = std::find(supervisors.begin(), supervisors.end(), record.supervisor) != supervisors.end();
                if (started && !record.supervisorReady && supervisorRuns(record)) return false;
            }
            return true;
        },
        supervisorStartTimeout);
}

// Runs `read` on a store whose lost supervisors have been replaced.
template <typename Read>
auto readSupervised(const CommandContext& context, Read read) {
    std::vector<ProcessIdentity> started;
    {
        const auto lock = context.store.lock();
        started = superviseLostJobs(context, lock);
    }
    awaitSupervisors(context, started);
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
    {
        const auto lock = context.store.lock();
        superviseLostJobs(context, lock);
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
        if (!boot) {
            throw verbFailure(failurePrefix, launchd_error::inputOutput,
                              "kiv-launchd cannot read this computer's boot id (/proc/sys/kernel/random/boot_id), "
                              "which tells this boot's jobs from an earlier boot's. Check that /proc is mounted and "
                              "readable, then try again.");
        }
        const auto supervisor = spawnSupervisor(context, label);
        if (!supervisor) {
            throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job's supervisor could not be started.");
        }
        record.bootId = *boot;
        record.loadMark = newLoadMark();
        record.supervisor = *supervisor;
        context.store.save(lock, record);
    }
    const bool ready = waitUntil(
        [&] {
            const auto stored = context.store.load(label);
            return (stored && stored->supervisorReady) || !supervisorRuns(record);
        },
        supervisorStartTimeout);
    const auto stored = context.store.load(label);
    if (ready && stored && stored->supervisor == record.supervisor && stored->supervisorReady) return;
    forceUnload(context, record);
    throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job's supervisor did not start.");
}

bool unloadJob(const CommandContext& context, const std::string& label) {
    const auto record = findLoadedJob(context, label);
    if (!record) return false;
    const auto timeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(record->definition.exitTimeout) + unloadMargin);
    signalSupervisor(*record, supervisor_signal::unload);
    const bool unloaded = waitUntil(
        [&] {
            const auto stored = context.store.load(label);
            return !stored || stored->supervisor != record->supervisor || !supervisorRuns(*record);
        },
        timeout);
    const auto stored = context.store.load(label);
    if (!unloaded || (stored && stored->supervisor == record->supervisor)) forceUnload(context, *record);
    return true;
}
