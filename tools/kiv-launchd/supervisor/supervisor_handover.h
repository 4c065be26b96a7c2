#pragma once
// How a new supervisor gets its job and says that it has taken it: through a socket that is its
// standard input, not through the store, so that a supervisor replacing a lost one takes the job
// over even while the store cannot take its record (a full disk), as a running supervisor keeps its
// job from memory. The spawner hands over the record it saved (or failed to save) and the
// supervisor it replaces; the supervisor answers once it has made its first start, or why it gave
// the job up.

#include <chrono>
#include <optional>
#include <string>

#include "store/job_record.h"

struct SupervisorHandover {
    JobRecord record;
    // The lost supervisor the record may still name, when the store could not take the new one.
    std::optional<ProcessIdentity> replaces;
};

// The spawner's side: the record, then the end of what it sends.
void handOverJob(int channel, const SupervisorHandover& handover);

// The supervisor's side: what was handed over on its standard input; nothing when the spawner sent
// nothing (it could not record the supervisor) or sent something unreadable.
std::optional<SupervisorHandover> receiveJob();

// The supervisor's answer, on the same channel, which it then lets go: empty `refusal` for a job
// started as its definition asks, else why the supervisor gave it up.
void reportJobStart(const std::string& refusal);

// What the spawner hears back within `timeout`.
struct StartReport {
    enum class Outcome { started, refused, gone, silent } outcome = Outcome::silent;
    std::string refusal;
};
StartReport awaitJobStart(int channel, std::chrono::milliseconds timeout);
