// kickstart, enable and disable: the verbs that steer a job without loading or unloading it.

#include <chrono>

#include "frame/test_stop_points.h"
#include "supervisor/job_identity.h"
#include "supervisor/job_loading.h"
#include "supervisor/supervisor.h"
#include "verbs/verbs.h"

namespace {

using namespace std::chrono_literals;

// Beyond the job's exit timeout (a restart first stops the running instance).
constexpr auto kickstartMargin = 5s;

struct KickstartRequest {
    bool restart = false;  // -k
    bool printPid = false;  // -p
    ServiceTarget target;
};

// The last operand is taken as the target and those before it as options. With -k, -p and a
// target, the loop reads indexes 0 and 1 and leaves index at 2.
KickstartRequest parseKickstart(const Operands& operands, uid_t user) {
    KickstartRequest request;
    std::size_t index = 0;
    for (; index + 1 < operands.size(); ++index) {
        if (operands[index] == "-k") {
            request.restart = true;
        } else if (operands[index] == "-p") {
            request.printPid = true;
        } else {
            throw usageFailure("Unrecognized kickstart option: " + operands[index]);
        }
    }
    // True only for an empty operand list: the loop then leaves index at 0, and 0 + 1 differs from
    // 0.
    if (index + 1 != operands.size()) throw usageFailure("kickstart needs a service target.");
    request.target = parseServiceTarget(operands[index], user);
    return request;
}

int setDisabled(const Operands& operands, const CommandContext& context, bool disabled) {
    if (operands.size() != 1) throw usageFailure("enable and disable need one service target.");
    const ServiceTarget target = parseServiceTarget(operands[0], context.user);
    {
        // The inner block releases the lock before the pause point below is reached, so the store
        // is not held locked there.
        const auto lock = context.store.lock();
        context.store.setDisabled(lock, target.label, disabled);
    }
    pausePointReached(context.environment, std::string(disabled ? "disabled " : "enabled ") + target.label);
    return 0;
}

}  // namespace

// Returns once the supervisor has started the job (so that "print" shows the new process), or fails.
int kickstartVerb(const Operands& operands, const CommandContext& context) {
    const KickstartRequest request = parseKickstart(operands, context.user);
    const std::string& label = request.target.label;
    const auto record = findLoadedJob(context, label);
    if (!record) throw serviceNotFound(context, label);
    // Without -k a running job is left alone and counts as success, and no signal is sent.
    if (!request.restart && jobProcessRuns(*record)) {
        if (request.printPid) context.out << "service spawned with pid: " << record->process.pid << "\n";
        return 0;
    }
    const std::string failurePrefix = "Could not kickstart service \"" + label + "\"";
    // Either signal makes the supervisor set its pending start to the present moment, so a
    // kickstart does not wait out the throttle interval.
    const int signal = request.restart ? supervisor_signal::restartNow : supervisor_signal::startNow;
    if (!signalSupervisor(*record, signal)) throw verbFailure(failurePrefix, launchd_error::noSuchProcess);
    // A record that cannot be read now is not yet the new run's: its file may be being replaced.
    JobStore::Look started;
    // The record read before the signal is the baseline: the supervisor raises the run count with
    // each process it starts, so a job that had 3 runs is waited for until its record shows 4.
    // Comparing process identifiers could not tell a new run from a reused number.
    const bool done = waitUntil(
        [&] {
            started = context.store.look(label);
            // No record and no reading error means the job was unloaded, so waiting longer is
            // pointless; an unreadable record is looked at again.
            if (!started.record) return started.unreadable.empty();
            return started.record->supervisor != record->supervisor || started.record->runs > record->runs;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(record->definition.exitTimeout) +
                                                              kickstartMargin));
    // The wait also ends when the job is unloaded or another supervisor appears, so these outcomes
    // are ruled out before done is consulted.
    if (!started.record && !started.unreadable.empty()) {
        throw verbFailure(failurePrefix, launchd_error::inputOutput,
                          "The job's state cannot be read: " + started.unreadable + ".");
    }
    if (!started.record) {
        throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job was unloaded before it started.");
    }
    if (started.record->supervisor != record->supervisor) {
        throw verbFailure(failurePrefix, launchd_error::inputOutput, "Another supervisor took the job over before it started.");
    }
    // What remains here is the same supervisor with a run count that has not risen within the exit
    // timeout plus the margin.
    if (!done) throw verbFailure(failurePrefix, launchd_error::inputOutput, "The job did not start in time.");
    // The supervisor saves the new process and the raised run count in one write, so this number
    // belongs to the run just waited for.
    if (request.printPid) context.out << "service spawned with pid: " << started.record->process.pid << "\n";
    return 0;
}

int enableVerb(const Operands& operands, const CommandContext& context) { return setDisabled(operands, context, false); }

int disableVerb(const Operands& operands, const CommandContext& context) { return setDisabled(operands, context, true); }
