#pragma once
// The `__supervise <label>` process: one per loaded job, in its own session, standing in for the
// resident service manager. It starts the job, restarts it as KeepAlive asks (no sooner than
// ThrottleInterval after the previous start), runs it every StartInterval, records each run in the
// job's state file, and on unload stops what the load started and forgets the job. It is handed its
// job by whoever spawned it (supervisor_handover.h). One that replaces a lost supervisor resumes
// the job instead: a run still going is watched (it is no longer our child) and stopped like our
// own, one that ended meanwhile comes back as KeepAlive asks.

#include <csignal>
#include <string>

#include "store/job_store.h"

// The signals by which commands drive a supervisor.
namespace supervisor_signal {
inline constexpr int startNow = SIGUSR1;    // kickstart: start the job unless it runs
inline constexpr int restartNow = SIGUSR2;  // kickstart -k: stop a running instance, then start
inline constexpr int unload = SIGTERM;      // bootout: stop the job and forget it
}  // namespace supervisor_signal

// The signals a supervisor receives through its signal descriptor; they must stay blocked from the
// moment it is spawned, so that none arriving early ends it.
sigset_t supervisorSignals();

// Runs until the job is unloaded; the exit status of the supervisor process.
int superviseJob(const JobStore& store, const std::string& label);
