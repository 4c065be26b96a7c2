#pragma once
// What a user can share and a script can poll: the redacted doctor report as pretty JSON text,
// and the status with the pending update and the stored maintenance receipt.

#include <nlohmann/json.hpp>
#include <string>

class KivControlHelper;

// The redacted doctor as pretty, key-sorted JSON; the home folder shows as "~" in every string.
std::string redactedReport(const KivControlHelper& helper);

// statusDetails() plus "operation" (the pending update transaction) and "maintenanceReceipt".
nlohmann::json operationStatusDetails(const KivControlHelper& helper);
