// Judges the processes of a job record by their program, arguments, session and environment.

#include "job_identity.h"

#include <csignal>
#include <iomanip>
#include <random>
#include <sstream>

#include <unistd.h>

namespace {

constexpr const char* supervisorProgramName = "kiv-launchd";

}  // namespace

std::string newLoadMark() {
    std::random_device random;
    std::ostringstream mark;
    for (int word = 0; word < 4; ++word) mark << std::hex << std::setw(8) << std::setfill('0') << random();
    return mark.str();
}

std::string loadMarkEntry(const JobRecord& record) {
    return record.loadMark.empty() ? std::string() : std::string(loadMarkVariable) + "=" + record.loadMark;
}

// The program's name, not its path: the helper's own copy of kiv-launchd and the application's
// serve the same store, and a copy replaced by an update still runs its supervisors.
bool supervisorRuns(const JobRecord& record) {
    const pid_t pid = record.supervisor.pid;
    if (!isRunning(record.supervisor) || processExecutable(pid).filename() != supervisorProgramName) return false;
    const auto arguments = commandLineOf(pid);
    return arguments.size() == 3 && arguments[1] == "__supervise" && arguments[2] == record.definition.label;
}

bool jobProcessRuns(const JobRecord& record) {
    const pid_t pid = record.process.pid;
    if (!isRunning(record.process) || !leadsOwnSession(pid)) return false;
    if (record.loadMark.empty()) return parentOf(pid) == record.supervisor.pid && supervisorRuns(record);
    return processEnvironmentHolds(pid, loadMarkEntry(record));
}

bool signalSupervisor(const JobRecord& record, int signal) {
    return supervisorRuns(record) && ::kill(record.supervisor.pid, signal) == 0;
}

bool signalJobProcessGroup(const JobRecord& record, int signal) {
    return jobProcessRuns(record) && ::kill(-record.process.pid, signal) == 0;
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
