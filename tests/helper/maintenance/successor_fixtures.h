#pragma once
// A committed cross-boot operation as the drained server granted it, and the maintenance status a
// verified successor reports for it: the starting point that each gate test bends in one place.

#include <nlohmann/json.hpp>
#include <string>

#include "records/maintenance_lease.h"

namespace successor {

// What the fake server reports for itself, unless a test says otherwise.
inline constexpr const char* kVersion = "6.30.0";
inline constexpr const char* kGeneration = "6.30.0-0123456789ab";

inline MaintenanceLease crossBootLease() {
    MaintenanceLease lease;
    lease.id = "lease-7f3a";
    lease.operationId = "5b0e3c1e-8d4f-4c3b-9a51-2f1d7e6c9b20";
    lease.nonce = "q1w2e3r4t5y6u7i8o9p0a1s2d3f4g5h6j7k8l9z0x1c";
    lease.nonceSha256 = "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe";
    lease.operationKind = "server_update";
    lease.scope = "cross_boot";
    lease.postcondition = "authorized_successor_adopted";
    lease.authorizedSuccessorGenerations = {kGeneration};
    lease.serverInstanceId = "instance-predecessor";
    lease.sourceBootId = "boot-predecessor";
    lease.sourceGenerationId = "6.29.0-fedcba987654";
    lease.bootId = "boot-predecessor";
    lease.generationId = "6.29.0-fedcba987654";
    return lease;
}

// The committed operation as the successor carries it across its boot.
inline nlohmann::json carriedOperation(const MaintenanceLease& lease) {
    return {{"operationId", lease.operationId},
            {"operationKind", lease.operationKind},
            {"scope", lease.scope},
            {"postcondition", lease.postcondition},
            {"nonceSha256", lease.nonceSha256},
            {"sourceBootId", lease.sourceBootId},
            {"sourceGenerationId", lease.sourceGenerationId},
            {"authorizedSuccessorGenerations", lease.authorizedSuccessorGenerations},
            {"carriedAcrossBoot", true}};
}

// A successor on a new boot of the expected generation, still draining under the operation.
inline nlohmann::json drainingStatus(const MaintenanceLease& lease) {
    return {{"managed", true},
            {"contractVersion", 2},
            {"serverInstanceId", "instance-successor"},
            {"bootId", "boot-successor"},
            {"generationId", kGeneration},
            {"serverVersion", kVersion},
            {"lifecycle", {{"state", "draining"}, {"operation", carriedOperation(lease)}}}};
}

// A fresh server of the expected generation with its admissions open.
inline nlohmann::json acceptingStatus() {
    return {{"managed", true},
            {"contractVersion", 2},
            {"serverInstanceId", "instance-successor"},
            {"bootId", "boot-successor"},
            {"generationId", kGeneration},
            {"serverVersion", kVersion},
            {"lifecycle", {{"state", "accepting"}}}};
}

}  // namespace successor
