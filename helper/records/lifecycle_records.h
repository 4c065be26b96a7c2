#pragma once
// Records that carry an adopted server and a copied pairing token across helper runs:
// "in-place.json", "in-place-configuration.json" and "clipboard-receipt.json".

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// An older, separately installed server that was adopted and is managed where it is.
struct InPlaceRecord {
    std::string plistPath;
    std::optional<std::string> appDir{};
    std::optional<std::string> serverInstanceId{};
    std::string adoptedAt;

    nlohmann::json toJSON() const;
    static std::optional<InPlaceRecord> fromJSON(const nlohmann::json& json);
    bool operator==(const InPlaceRecord&) const = default;
};

// A change of the adopted server's launch agent that has begun and not finished; holds what is
// needed to put the old property list back after a crash.
struct InPlaceConfigurationTransaction {
    std::string previousPlist;   // raw property-list bytes
    std::string candidatePlist;  // raw property-list bytes
    std::int64_t previousPermissions = 0;
    std::optional<std::int64_t> previousServicePID{};
    std::optional<std::string> selectedWorkDirectory{};
    std::optional<std::string> serverVersion{};
    std::optional<std::string> generationID{};
    std::string phase;
    std::string startedAt;

    nlohmann::json toJSON() const;
    static std::optional<InPlaceConfigurationTransaction> fromJSON(const nlohmann::json& json);
    bool operator==(const InPlaceConfigurationTransaction&) const = default;
};

inline constexpr std::int64_t kOwnerReadWritePermissions = 0600;

// The permissions a transaction records for restoring the property list: the file's own when they
// could be read, 0600 when not, and 0600 as well when they are numerically greater (0644 -> 0600).
std::int64_t restorablePermissions(std::optional<std::int64_t> currentPermissions);

// A pairing token copied to the pasteboard and waiting for its expiry job.
struct ClipboardReceipt {
    std::string digest;  // SHA-256 of the token; the token itself is never stored
    double expiresAt = 0;  // seconds since 2001-01-01T00:00:00Z
    std::string launchdLabel;

    nlohmann::json toJSON() const;
    static std::optional<ClipboardReceipt> fromJSON(const nlohmann::json& json);
    bool operator==(const ClipboardReceipt&) const = default;
};
