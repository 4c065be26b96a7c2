#pragma once
// The runtime state read afresh for a decision that needs a fully verified managed server (start,
// the pairing-token copy): launchd and the listeners, the maintenance status and the health reply.

#include <optional>

#include "frame/command_result.h"
#include "records/runtime_ownership.h"

class KivControlHelper;

// The ownership snapshot the server's state is read from (the status, the Doctor, the decisions
// below): ownershipSnapshot with the caller's print of the server job, but where the agent file
// stands there and no longer reads as a property list (damaged, or past the reader's bounds), the
// snapshot Repair takes, which knows the job launchd runs from the active generation for our own
// with its file lost. So the status says what Stop, Restart and Repair act on, rather than an
// unknown owner's conflict over a server they restart as ours; the extra print is made only then.
OwnershipSnapshot stateSnapshot(const KivControlHelper& helper, const std::optional<CommandResult>& printed);

// runtimeState of a new stateSnapshot, the maintenance status (no lease, no deadline) and the
// body of GET /api/health without the token (12 seconds), whatever its HTTP status; the body is
// absent when no reply came. Never throws for an unreachable server.
RuntimeState currentRuntimeState(const KivControlHelper& helper);
