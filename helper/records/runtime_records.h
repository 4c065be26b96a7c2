#pragma once
// The records of the managed server's installation: each installed generation, the active manifest
// ("active.json") and an unfinished switch between manifests ("transaction.json").

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// One installed server release in a folder of its own, with the digests that prove it unchanged.
struct GenerationRecord {
    std::string version;
    std::string path;
    std::optional<std::string> registryIntegrity{};
    std::optional<std::string> launcherSHA256{};
    std::optional<std::string> packageJSONSHA256{};

    nlohmann::json toJSON() const;
    static std::optional<GenerationRecord> fromJSON(const nlohmann::json& json);
    bool operator==(const GenerationRecord&) const = default;
};

// The active installation. Its absence on disk means no managed generation is installed.
struct RuntimeManifest {
    std::string version;
    std::string generationPath;
    std::optional<std::string> workDirectory{};
    std::string installedAt;
    std::vector<std::string> previousVersions;
    std::optional<std::int64_t> schemaVersion{};
    std::optional<std::string> registryIntegrity{};
    std::optional<std::string> launcherSHA256{};
    std::optional<std::string> packageJSONSHA256{};
    std::optional<std::string> generationID{};
    std::optional<std::string> nodePath{};
    std::optional<std::map<std::string, std::string>> providerEnvironment{};
    std::optional<std::vector<GenerationRecord>> retainedGenerations{};
    std::optional<std::string> desiredState{};

    nlohmann::json toJSON() const;
    static std::optional<RuntimeManifest> fromJSON(const nlohmann::json& json);
    bool operator==(const RuntimeManifest&) const = default;
};

inline constexpr std::int64_t kManifestSchemaVersion = 2;
inline constexpr int kRetainedGenerationLimit = 2;

// A switch from one manifest to another that has begun and not finished; its presence after a
// crash is what tells the recovery commands to finish or undo the switch.
struct RuntimeTransaction {
    std::optional<RuntimeManifest> previous{};  // absent for a first installation
    RuntimeManifest candidate;
    std::optional<std::string> previousLaunchAgentPlist{};  // raw property-list bytes
    std::string phase;
    std::string startedAt;

    nlohmann::json toJSON() const;
    static std::optional<RuntimeTransaction> fromJSON(const nlohmann::json& json);
    bool operator==(const RuntimeTransaction&) const = default;
};

// The phases each writer saves, first when the transaction is made and then when the running
// server's switch begins. No reader branches on them; reports show them as stored.
namespace transaction_phase {
inline constexpr std::string_view staged = "staged";
inline constexpr std::string_view switching = "switching";
inline constexpr std::string_view rollback = "rollback";
inline constexpr std::string_view providerEnvironmentStaged = "provider_env_staged";
inline constexpr std::string_view providerEnvironmentSwitching = "provider_env_switching";
inline constexpr std::string_view workDirectoryStaged = "workdir_staged";
inline constexpr std::string_view workDirectorySwitching = "workdir_switching";
}  // namespace transaction_phase

// The active generation of a manifest seen as a generation record.
GenerationRecord currentGenerationRecord(const RuntimeManifest& manifest);

// "running" or "stopped"; manifests from before the field existed meant "running".
std::string effectiveDesiredState(const RuntimeManifest& manifest);

// The generations a new manifest keeps for rollback: the active generation of `previous`, then
// `passedByCaller`, then the old retained list; never the new generation's folder, never one
// folder twice, at most two, the most recently active first.
std::vector<GenerationRecord> retainedGenerationsFor(const GenerationRecord& newGeneration,
                                                     const std::optional<RuntimeManifest>& previous,
                                                     const std::vector<GenerationRecord>& passedByCaller);

// The `previousVersions` that go with a retained list.
std::vector<std::string> versionsOf(const std::vector<GenerationRecord>& generations);

// What a rollback may return to, most recent first: the retained list, or for a manifest written
// before that list existed, one folder per previous version in the generations folder, without
// digests. A stored version that is not a plain folder name ("..", "a/b") is skipped, so a damaged
// manifest cannot point a rollback outside the generations folder.
std::vector<GenerationRecord> rollbackCandidates(const RuntimeManifest& manifest,
                                                 const std::filesystem::path& generationsFolder);

// The identifier the server is told and reports back: 24 characters of the launcher digest, or of
// `freshUUID` when the generation has none.
std::string generationIDFor(const GenerationRecord& generation, std::string_view freshUUID);

// The folder name of a newly installed generation: the version, "-", and 12 characters of the
// launcher digest (of `freshUUID` when there is none).
std::string generationFolderName(std::string_view version, const std::optional<std::string>& launcherSHA256,
                                 std::string_view freshUUID);

// The identifier put into the server's launch environment: the manifest's own, else 24 characters
// of its launcher digest, else of its version (manifests written before the identifier existed).
std::string launchGenerationID(const RuntimeManifest& manifest);
