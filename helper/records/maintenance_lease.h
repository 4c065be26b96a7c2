#pragma once
// The receipt of the drain lease the running server granted for a lifecycle operation
// ("maintenance-lease.json"), kept so that the recovery commands can still prove the operation
// to the server after the helper that began it has gone.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct MaintenanceLease {
    std::string id;
    std::string operationId;
    std::string nonce;  // the operation's credential, base64url without padding
    std::string nonceSha256;
    std::string operationKind;
    std::string scope;  // "cross_boot" or "same_boot"
    std::string postcondition;
    std::vector<std::string> authorizedSuccessorGenerations;
    // The server that holds the operation now: the granting server until a successor adopts it.
    std::string serverInstanceId;
    std::string sourceBootId;
    std::string sourceGenerationId;
    std::string bootId;
    std::string generationId;
    std::optional<double> expiresAt{};  // seconds since 2001-01-01T00:00:00Z; absent for cross-boot
    // The version the granting server reported, so that a reply can name the version that opens a
    // stop; absent in receipts of earlier releases, which keep generation identifiers only.
    std::optional<std::string> sourceServerVersion{};

    nlohmann::json toJSON() const;
    static std::optional<MaintenanceLease> fromJSON(const nlohmann::json& json);
    bool operator==(const MaintenanceLease&) const = default;
};

// The identity a server reports for itself.
struct MaintenanceIdentity {
    std::string serverInstanceId;
    std::string bootId;
    std::string generationId;
};

// A cross-boot receipt never expires; any other is usable only while it has an expiry later than now.
bool operationReceiptIsUsable(const MaintenanceLease& lease, std::chrono::system_clock::time_point now);

// Whether the operation the server committed (`lifecycle.operation` of its maintenance status) is
// the one the receipt describes: equal operation fields and source identity, and the same set of
// successor generations in any order. A missing or mistyped value never matches.
bool maintenanceOperationMatches(const nlohmann::json& status, const MaintenanceLease& operation);

// The receipt after a successor adopted the operation: it holds the operation now, while the
// source identity, credential, kind and expiry stay those of the grant.
MaintenanceLease updatedOperation(const MaintenanceLease& lease, const MaintenanceIdentity& identity);
