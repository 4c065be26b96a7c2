#pragma once
// A change of the managed server's environment keys: the candidate manifest carries the change in
// its provider environment, and the managed settings transaction applies and proves it.

#include "records/runtime_records.h"
#include "settings/environment_change.h"

class KivControlHelper;

// The reply of the applied change: "<label> applied and the managed server was verified", the
// Balanced fallback sentence for a Max tier that cannot run, or "<label> saved and will apply on
// the next Start" for a stopped server. Throws the refusals and failures of runManagedSwitch and
// the allow-list's "Unsupported environment key…" sentences.
AppliedChange applyManagedProviderEnvironment(KivControlHelper& helper, const EnvironmentChange& change,
                                              const RuntimeManifest& current);
