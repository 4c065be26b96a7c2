#pragma once
// Waiting for the server to prove that a restart is safe for exactly the committed operation, and
// telling the user meanwhile what still blocks the drain.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"

class KivControlHelper;

// Polls the maintenance status with the receipt's credential every 0.5 s until the restart proof
// holds (within `timeout` seconds, the 90 a restart's boot is given unless a caller says otherwise);
// returns the receipt unchanged. Throws HelperError on time-out or a lost operation.
MaintenanceLease waitForRestartProof(KivControlHelper& helper, const MaintenanceLease& lease, double timeout = 90);

// Whether the payload proves a safe restart for this operation, judged at `now`.
bool restartProofMatches(const nlohmann::json& status, const MaintenanceLease& operation,
                         std::chrono::system_clock::time_point now);

// What still blocks the drain, in the order the user reads it.
std::vector<std::string> restartBlockers(const nlohmann::json& status, const MaintenanceLease& operation);

std::string drainLabel(const std::vector<std::string>& blockers);
