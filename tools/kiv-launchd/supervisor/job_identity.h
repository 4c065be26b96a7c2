#pragma once
// Whether the processes a job record names are still the job's, judged on more than identifier and
// start time before anything is signalled or taken over: a damaged or forged record may name
// another program of the user's that matches both. A supervisor runs a kiv-launchd with the
// arguments "__supervise <label>"; a run of the job leads its own session and carries the load's
// mark in its environment (records of an older kiv-launchd have no mark: their run counts only as
// the child of their supervisor).

#include <optional>
#include <string>
#include <vector>

#include "frame/job_environment.h"
#include "store/job_record.h"
#include "supervisor/load_mark.h"

bool supervisorRuns(const JobRecord& record);
bool jobProcessRuns(const JobRecord& record);

// Whether a supervisor of `label` runs for the store of `environment` (its HOME), whatever the
// record names: a successor whose record a full disk kept from being written.
bool anySupervisorOfJobRuns(const std::string& label, const EnvironmentMap& environment);

// Everything of the load that still runs: its runs and what they started, wherever it went (a
// process that made a session of its own included), since each inherits the load's mark. Never a
// supervisor: one started from inside the job (a verb run there loading another job) keeps that
// other job. Empty for a record without a mark.
std::vector<pid_t> processesOfLoad(const JobRecord& record);

// The run of the load that the record does not name (a supervisor lost before it could record a
// restart): the earliest started of the load's processes that leads its own session and was not
// started by another of them.
std::optional<ProcessIdentity> unrecordedRunOfLoad(const JobRecord& record);

// Each sends `signal` only when the process (for the job, its process group) is still the one
// recorded; false when it is not.
bool signalSupervisor(const JobRecord& record, int signal);
// `signal` to each of processesOfLoad, judged again after a descriptor of it is opened and sent
// through that descriptor (signalJudgedProcess); whether any was signalled.
bool signalProcessesOfLoad(const JobRecord& record, int signal);
bool signalJobProcessGroup(const JobRecord& record, int signal);

// watchProcess for the job's recorded run, when that is still the job's; -1 otherwise.
int watchJobProcess(const JobRecord& record);
