#pragma once
// What start, restart, rollback and repair share: the installed manifest they act on, the proof
// that the server now running is the one a manifest names before its admissions reopen, and the
// reply that ends each of them.

#include <functional>
#include <optional>
#include <string>

#include "records/maintenance_lease.h"
#include "records/runtime_records.h"
#include "gate/health_gate.h"
#include "state/ownership.h"

class KivControlHelper;

// The active manifest; throws "Install the managed server first." when there is none.
RuntimeManifest requireInstalledManifest(const KivControlHelper& helper);

// The gate a lifecycle change asks of `manifest`'s server: its version and generation, the lease
// it inherits, 60 seconds, direct ownership, the transactional proof and, unless the caller waits
// for it on its own, local Whisper.
ManagedHealthExpectation lifecycleGate(const RuntimeManifest& manifest, const std::optional<MaintenanceLease>& lease,
                                       bool requireLocalWhisper = true);

// Runs that gate, then has the successor release the operation it adopted, so admissions reopen.
void proveAndReopen(KivControlHelper& helper, const RuntimeManifest& manifest,
                    const std::optional<MaintenanceLease>& lease, bool requireLocalWhisper = true);

// The switch's second half, shared by install and rollback: `candidate` becomes the active
// manifest and launch agent, its server is loaded (after the progress line, when one is given),
// proved by the gate and its admissions reopened. A test crash point follows each persisted step.
void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease,
                        const std::optional<std::string>& startingProgress = std::nullopt);
// The same with the candidate's manifest saved by `saveCandidate`: into room its caller reserved
// before the drain, where nothing else frees a block for it once the server has committed.
void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease, const std::function<void()>& saveCandidate,
                        const std::optional<std::string>& startingProgress = std::nullopt);

// The service manager's steps that the minute's check cannot stop halfway, each named, with the
// longest it may take, for a command that waits for the check's lock (`frame/give_way.h`): the
// server's job loaded (loadService without a forced restart); booted out, its ports clear, its
// agent written again for `manifest` and loaded; and the operation the successor adopted
// released, which reopens admissions.
void startService(const KivControlHelper& helper);
void restartService(const KivControlHelper& helper, const RuntimeManifest& manifest);
void reopenAdmissions(KivControlHelper& helper, const std::optional<MaintenanceLease>& adopted);

// A server the user stopped stays stopped: its job disabled, booted out when `snapshot` shows it
// loaded, and its ports clear within 12 seconds (or held by another user's program, named at once).
// A stop's receipt on disk is left as it is.
void keepServerStopped(const KivControlHelper& helper, const OwnershipSnapshot& snapshot);

