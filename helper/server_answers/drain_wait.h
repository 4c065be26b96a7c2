#pragma once
// Waiting for the server to prove that a restart is safe for exactly the committed operation, and
// telling the user meanwhile what still blocks the drain.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"

class KivControlHelper;

// The time the drain is given to prove a safe restart unless a caller says otherwise.
inline constexpr double kRestartProofSeconds = 90;

// Polls the maintenance status with the receipt's credential every 0.5 s until the restart proof
// holds (within `timeout` seconds); returns the receipt unchanged. A poll begun just before the
// deadline ends within one status request past it. Throws HelperError on time-out or a lost
// operation.
MaintenanceLease waitForRestartProof(KivControlHelper& helper, const MaintenanceLease& lease,
                                     double timeout = kRestartProofSeconds);

// Whether the payload proves a safe restart for this operation, judged at `now`.
bool restartProofMatches(const nlohmann::json& status, const MaintenanceLease& operation,
                         std::chrono::system_clock::time_point now);

// What still blocks the drain, in the order the user reads it.
std::vector<std::string> restartBlockers(const nlohmann::json& status, const MaintenanceLease& operation);

std::string drainLabel(const std::vector<std::string>& blockers);
