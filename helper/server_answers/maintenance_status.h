#pragma once
// The server's own account of itself on its maintenance status route, and the small judgements
// every lifecycle decision makes on it: does it speak the managed (and lease) contract, who is
// it, and is its version at least a feature's minimum.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "frame/http_response.h"
#include "records/maintenance_lease.h"
#include "records/runtime_records.h"

class KivControlHelper;

// GET /api/maintenance/status with the pairing token and, when a receipt is given, its lease
// credential. The reply's JSON object on HTTP 200; nothing in every other case (no token, in which
// case nothing is sent; no answer; another status; a body that is not a JSON object). Never throws.
// A deadline in the helper clock's uptime seconds bounds the request besides its 5-second time-out.
std::optional<nlohmann::json> maintenanceStatus(const KivControlHelper& helper,
                                                const std::optional<MaintenanceLease>& operation = std::nullopt,
                                                std::optional<double> deadlineUptime = std::nullopt);

// Puts the operation's lease id, operation id and nonce into the maintenance headers of a
// request; nothing changes without an operation.
void addMaintenanceCredential(HTTPRequestOptions& options, const std::optional<MaintenanceLease>& operation);

// True when the payload says "managed" true and its whole-number "contractVersion" is one the
// helper supports; false for anything missing or of another JSON type.
bool isManagedContract(const nlohmann::json& payload);
bool isManagedContract(const std::optional<nlohmann::json>& payload);

// Managed, and at the contract version that adds the drain lease protocol.
bool hasLifecycleContract(const nlohmann::json& payload);
bool hasLifecycleContract(const std::optional<nlohmann::json>& payload);

// Admissions open under the lifecycle contract ("lifecycle"."state" is "accepting"): a server that
// says so holds no operation for good.
bool admissionsOpen(const nlohmann::json& status);

// The identity at the payload's top level. Throws HelperError "Managed maintenance identity is
// incomplete." unless all three are non-empty strings.
MaintenanceIdentity maintenanceIdentity(const nlohmann::json& status);

// Whether the server reports the manifest's generation and version: the server that manifest
// names, before its word on a receipt counts.
bool reportsTheManifestsServer(const nlohmann::json& status, const RuntimeManifest& manifest);

// Whether `version` is at least `minimum`. Each side is split at "." (empty pieces dropped), pieces
// that are not a whole base-10 number are dropped, and each side needs exactly three numbers left,
// else the answer is false; the numbers then compare in order.
bool versionAtLeast(std::string_view version, std::string_view minimum);

// maintenanceOperationMatches(status, operation) lives with the receipt in records/maintenance_lease.h.
