#pragma once
// The gate every lifecycle change passes before it counts as done: the process now listening is the
// expected successor, owned by the service manager, carrying the committed operation, healthy, and
// able to answer a real provider query; then it adopts the operation (or opens admissions).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "records/maintenance_lease.h"

class KivControlHelper;

struct ManagedHealthExpectation {
    std::string expectedVersion;
    std::optional<std::string> expectedGenerationID;
    std::optional<MaintenanceLease> inheritedLease;
    double timeout = 60;
    bool requireDirectOwnership = true;
    bool requireTransactionalProof = true;
    bool requireLocalWhisper = true;
};

// The lease as adopted by the successor when one was inherited, absent otherwise. Throws HelperError.
std::optional<MaintenanceLease> waitForManagedHealth(KivControlHelper& helper,
                                                     const ManagedHealthExpectation& expectation);

// Why the successor's maintenance status does not yet show the expected server: the contract,
// version and generation (who answers), then the committed operation, the drain carried across boot
// and the non-accepting state, checked in this order; nothing when all hold. Never throws.
std::optional<std::string> successorStatusFailure(const nlohmann::json& status,
                                                  const ManagedHealthExpectation& expectation);

// Reopens admissions; throws HelperError when the server did not confirm the release.
void requireMaintenanceRelease(KivControlHelper& helper, const std::optional<MaintenanceLease>& lease);

// With managed certificates present, the HTTPS listener must answer; throws HelperError otherwise.
void assertManagedHTTPS(KivControlHelper& helper);
