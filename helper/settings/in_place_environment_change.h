#pragma once
// A change of an adopted server's environment keys, made in the user's own launch agent.

#include "settings/environment_change.h"

class KivControlHelper;

// Rewrites the adopted launch agent's environment as a crash-safe transaction and replies by what
// could be proved: "<label> is already active" (verified without a restart), "<label> saved and
// will apply when your server starts" (nothing runs), the legacy sentence for a server that
// cannot prove idle state, or "<label> applied and the adopted server was verified" after a
// drained restart (a Max tier running Balanced says so instead). Refuses an earlier record left
// for reconcile, a server not managed in place, an agent of another shape, a silent or foreign
// listener and keys outside the allow-list, all before anything is written.
AppliedChange applyInPlaceProviderEnvironment(KivControlHelper& helper, const EnvironmentChange& change);
