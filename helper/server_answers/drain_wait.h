#pragma once
// Waiting for the server to prove that a restart is safe for exactly the committed operation, and
// telling the user meanwhile what still blocks the drain.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/helper_error.h"
#include "records/maintenance_lease.h"

class KivControlHelper;

// The time the drain is given to prove a safe restart unless a caller says otherwise.
inline constexpr double kRestartProofSeconds = 90;

// The drain's time ran out: `label` names what still held it, and `onWorkUnderWay` says whether
// that was work the server runs (counted in `lifecycle.activeByKind`, an upload, a gate), which
// ends by itself, rather than a proof that did not match.
class DrainTimedOut : public HelperError {
public:
    DrainTimedOut(std::string label, bool onWorkUnderWay);
    // "Timed out draining <label>. " then `consequence`: how every reply of a drain out of time
    // begins, whatever it goes on to say (its own message ends "The committed operation remains
    // closed and persisted for Repair.").
    std::string saying(const std::string& consequence) const;
    const std::string label;
    const bool onWorkUnderWay;
};

// Polls the maintenance status with the receipt's credential every 0.5 s until the restart proof
// holds (within `timeout` seconds); returns the receipt unchanged. A poll begun just before the
// deadline ends within one status request past it. Throws DrainTimedOut on time-out, and
// HelperError on a lost operation or, for the minute's check, when a command asks for the lock it
// holds giving way.
MaintenanceLease waitForRestartProof(KivControlHelper& helper, const MaintenanceLease& lease,
                                     double timeout = kRestartProofSeconds);

// Whether a drain would wait on work the server runs, which ends by itself: a kind of work counted
// in `lifecycle.activeByKind`, an upload that blocks the restart, a gate the server holds.
bool drainWaitsOnWorkUnderWay(const nlohmann::json& status);

// Whether the payload proves a safe restart for this operation, judged at `now`.
bool restartProofMatches(const nlohmann::json& status, const MaintenanceLease& operation,
                         std::chrono::system_clock::time_point now);

// What still blocks the drain, in the order the user reads it.
std::vector<std::string> restartBlockers(const nlohmann::json& status, const MaintenanceLease& operation);

std::string drainLabel(const std::vector<std::string>& blockers);
