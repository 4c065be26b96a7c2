#pragma once
// What one status report reads before it builds any key: the runtime records, who owns the
// server, the server's three replies and the server environment as configured and as loaded.
// Gathered once, so every key of one reply describes the same moment.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/http_response.h"
#include "records/runtime_ownership.h"
#include "records/runtime_records.h"
#include "server_folders/server_environment.h"

class KivControlHelper;

struct StatusInputs {
    std::optional<RuntimeManifest> manifest;
    OwnershipSnapshot snapshot;
    // launchd's disabled flag of the server's label, and whether the recovery job is loaded.
    bool serviceDisabled = false;
    bool recoveryLoaded = false;
    bool inPlace = false;
    // GET /api/maintenance/status with the pairing token: its JSON object on HTTP 200.
    std::optional<nlohmann::json> maintenance;
    // GET /api/health without the token: whatever answer came, and its JSON object on HTTP 200.
    std::optional<HTTPResponse> healthResponse;
    std::optional<nlohmann::json> health;
    // GET /api/context/status with the token, asked only of a server new enough to have it.
    std::optional<nlohmann::json> context;
    ServerEnvironmentSources environments;
    LoadedEnvironmentLookup loadedValue = [](const std::string&) { return std::nullopt; };

    // The server counts as running exactly when health answered 200 with a JSON object.
    bool running() const { return health.has_value(); }
    // The version the feature gates compare: the maintenance reply's "serverVersion", else the
    // health reply's "server_version" (each only as a string), else the manifest's version.
    std::optional<std::string> effectiveVersion() const;
    // The effective version is at least `minimum`; false without one.
    bool versionGate(const std::string& minimum) const;
    // The manifest entry of a key when present, else the launch agent's.
    std::optional<std::string> configuredValue(const std::string& key) const;
    // The loaded value while the server runs, the configured value otherwise.
    std::optional<std::string> currentValue(const std::string& key) const;

    const nlohmann::json* healthObject() const { return health ? &*health : nullptr; }
    const nlohmann::json* maintenanceObject() const { return maintenance ? &*maintenance : nullptr; }
    const nlohmann::json* contextObject() const { return context ? &*context : nullptr; }
};

// Minimum server version of the context status route and the notes browser.
inline constexpr const char* kContextBrowserMinimumServer = "6.21.35";

// Reads the manifest and the ownership snapshot, and sends the maintenance status, health and
// (from version 6.21.35, with a token) context status requests one after another. One print of
// the domain answers the disabled flag and the recovery job, and one print of the server job (made
// only when it is loaded) both the snapshot and the loaded environment.
StatusInputs gatherStatusInputs(const KivControlHelper& helper);
