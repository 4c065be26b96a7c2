#pragma once
// The runtime state read afresh for a decision that needs a fully verified managed server (start,
// the pairing-token copy): launchd and the listeners, the maintenance status and the health reply.

#include "records/runtime_ownership.h"

class KivControlHelper;

// runtimeState of a new ownership snapshot, the maintenance status (no lease, no deadline) and the
// body of GET /api/health without the token (12 seconds), whatever its HTTP status; the body is
// absent when no reply came. Never throws for an unreachable server.
RuntimeState currentRuntimeState(const KivControlHelper& helper);
