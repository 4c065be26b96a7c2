// Judges the processes of a job record by their program, arguments, session and environment.

#include "supervisor/job_identity.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <unistd.h>

#include "supervisor/job_process.h"

namespace {

constexpr const char* supervisorProgramName = "kiv-launchd";

// The arguments of a supervisor ("__supervise <label>"); nothing for any other process.
std::optional<std::string> supervisedLabelOf(pid_t pid) {
    if (processExecutable(pid).filename() != supervisorProgramName) return std::nullopt;
    const auto arguments = commandLineOf(pid);
    if (arguments.size() != 3 || arguments[1] != "__supervise") return std::nullopt;
    return arguments[2];
}

// The job's program, as its runs execute it, with the job's arguments.
bool runsJobProgram(const JobRecord& record, pid_t pid) {
    if (commandLineOf(pid) != record.definition.arguments) return false;
    std::error_code error;
    const auto program = std::filesystem::canonical(prepareLaunch(record).executable, error);
    return !error && processExecutable(pid) == program;
}

}  // namespace

// The program's name, not its path: the helper's own copy of kiv-launchd and the application's
// serve the same store, and a copy replaced by an update still runs its supervisors.
bool supervisorRuns(const JobRecord& record) {
    return isRunning(record.supervisor) && supervisedLabelOf(record.supervisor.pid) == record.definition.label;
}

bool jobProcessRuns(const JobRecord& record) {
    const pid_t pid = record.process.pid;
    if (!isRunning(record.process) || !leadsOwnSession(pid)) return false;
    if (record.loadMark.empty()) {
        return (parentOf(pid) == record.supervisor.pid && supervisorRuns(record)) || runsJobProgram(record, pid);
    }
    return processEnvironmentHolds(pid, loadMarkEntry(record));
}

bool anySupervisorOfJobRuns(const std::string& label, const EnvironmentMap& environment) {
    const auto home = environment.find("HOME");
    if (home == environment.end()) return false;
    for (const pid_t pid : processesHoldingEnvironmentEntry("HOME=" + home->second)) {
        if (supervisedLabelOf(pid) == label) return true;
    }
    return false;
}

std::vector<pid_t> processesOfLoad(const JobRecord& record) {
    std::vector<pid_t> processes;
    if (record.loadMark.empty()) return processes;
    for (const pid_t pid : processesHoldingEnvironmentEntry(loadMarkEntry(record))) {
        if (!supervisedLabelOf(pid)) processes.push_back(pid);
    }
    return processes;
}

std::optional<ProcessIdentity> unrecordedRunOfLoad(const JobRecord& record) {
    const std::vector<pid_t> processes = processesOfLoad(record);
    std::optional<ProcessIdentity> earliest;
    for (const pid_t pid : processes) {
        if (!leadsOwnSession(pid) || std::find(processes.begin(), processes.end(), parentOf(pid)) != processes.end()) continue;
        const auto identity = identifyProcess(pid);
        if (identity && (!earliest || identity->startTime < earliest->startTime)) earliest = identity;
    }
    return earliest;
}

bool signalSupervisor(const JobRecord& record, int signal) {
    return signalJudgedProcess(record.supervisor.pid, [&](pid_t) { return supervisorRuns(record); }, signal);
}

bool signalProcessesOfLoad(const JobRecord& record, int signal) {
    bool anything = false;
    for (const pid_t process : processesOfLoad(record)) {
        const auto ofTheLoad = [&](pid_t pid) {
            return processEnvironmentHolds(pid, loadMarkEntry(record)) && !supervisedLabelOf(pid);
        };
        anything = signalJudgedProcess(process, ofTheLoad, signal) || anything;
    }
    return anything;
}

bool signalJobProcessGroup(const JobRecord& record, int signal) {
    // The run is not our child: its group's number is its own only while it runs (process_identity.h).
    const int leader = watchJobProcess(record);
    if (leader < 0) return false;
    const bool signalled = signalGroupWhileLeaderRuns(leader, record.process.pid, signal);
    ::close(leader);
    return signalled;
}

int watchJobProcess(const JobRecord& record) {
    const int descriptor = watchProcess(record.process);
    // Judged after opening, as watchProcess judges the identity.
    if (descriptor >= 0 && !jobProcessRuns(record)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}
