#pragma once
// Session rows rebuilt from what the pet remembers, so that lists, the detail pane and the
// Activity window treat a finished entry or a job run like any other session.

#include <optional>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_completion.h"
#include "models/pet/scheduled_job_run.h"

namespace pet_session_rows {

// A live "recent" row with the session's own id and no update time, or for a job a row of origin
// "job" that is not alive, updated at the finish. Nothing for an empty sessionId.
std::optional<ClaudeSession> fromCompletion(const PetCompletion& completion);

// A Claude row of origin "job" with id "claude:" and the run's id, created at the run's start and
// updated at its finish. Nothing for an empty id.
std::optional<ClaudeSession> fromJobRun(const ScheduledJobRun& run);

}  // namespace pet_session_rows
