// JSON form of the installation records and the rules that keep a manifest's fields consistent.
#include "records/runtime_records.h"

#include <set>

#include "records/record_coding.h"

using namespace record_coding;

// Converts generations, manifests and transactions to and from JSON, and derives from them the
// generations kept for rollback and the identifiers of a generation. Each fromJSON reads its
// fields through one RecordReader and tests it at the end. A transaction holds manifests and a
// manifest holds generations, so a mistake in an inner record fails the outer one too. The
// functions after the conversions work on values in memory and touch no file.
nlohmann::json GenerationRecord::toJSON() const {
    nlohmann::json json = {{"version", version}, {"path", path}};
    putIfPresent(json, "registryIntegrity", registryIntegrity);
    putIfPresent(json, "launcherSHA256", launcherSHA256);
    putIfPresent(json, "packageJSONSHA256", packageJSONSHA256);
    return json;
}

std::optional<GenerationRecord> GenerationRecord::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    GenerationRecord record{
        .version = in.required("version", decodeString),
        .path = in.required("path", decodeString),
        .registryIntegrity = in.optional("registryIntegrity", decodeString),
        .launcherSHA256 = in.optional("launcherSHA256", decodeString),
        .packageJSONSHA256 = in.optional("packageJSONSHA256", decodeString),
    };
    // After a failure the reader hands out defaults, so without this test a record with an empty
    // version or path would pass as a real one.
    if (!in) return std::nullopt;
    return record;
}

nlohmann::json RuntimeManifest::toJSON() const {
    nlohmann::json json = {{"version", version},
                           {"generationPath", generationPath},
                           {"installedAt", installedAt},
                           {"previousVersions", previousVersions}};
    putIfPresent(json, "workDirectory", workDirectory);
    putIfPresent(json, "schemaVersion", schemaVersion);
    putIfPresent(json, "registryIntegrity", registryIntegrity);
    putIfPresent(json, "launcherSHA256", launcherSHA256);
    putIfPresent(json, "packageJSONSHA256", packageJSONSHA256);
    putIfPresent(json, "generationID", generationID);
    putIfPresent(json, "nodePath", nodePath);
    putIfPresent(json, "providerEnvironment", providerEnvironment);
    putIfPresent(json, "retainedGenerations", retainedGenerations);
    putIfPresent(json, "desiredState", desiredState);
    return json;
}

std::optional<RuntimeManifest> RuntimeManifest::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    // Designated initializers must follow the order of the struct's members, so a new field goes
    // to the same place in both.
    RuntimeManifest manifest{
        .version = in.required("version", decodeString),
        .generationPath = in.required("generationPath", decodeString),
        .workDirectory = in.optional("workDirectory", decodeString),
        .installedAt = in.required("installedAt", decodeString),
        .previousVersions = in.required("previousVersions", decodeStrings),
        .schemaVersion = in.optional("schemaVersion", decodeInteger),
        .registryIntegrity = in.optional("registryIntegrity", decodeString),
        .launcherSHA256 = in.optional("launcherSHA256", decodeString),
        .packageJSONSHA256 = in.optional("packageJSONSHA256", decodeString),
        .generationID = in.optional("generationID", decodeString),
        .nodePath = in.optional("nodePath", decodeString),
        .providerEnvironment = in.optional("providerEnvironment", decodeStringMap),
        .retainedGenerations = in.optional("retainedGenerations", decodeRecords<GenerationRecord>),
        .desiredState = in.optional("desiredState", decodeString),
    };
    // An optional field still has to have the right type: a null "nodePath" reads as absent, while
    // a number there loses the whole manifest.
    if (!in) return std::nullopt;
    return manifest;
}

nlohmann::json RuntimeTransaction::toJSON() const {
    nlohmann::json json = {{"candidate", candidate.toJSON()}, {"phase", phase}, {"startedAt", startedAt}};
    putIfPresent(json, "previous", previous);
    // Property-list bytes need not be UTF-8, which a JSON string requires, so they go through
    // base64 and come back through decodeBase64.
    putBytesIfPresent(json, "previousLaunchAgentPlist", previousLaunchAgentPlist);
    return json;
}

std::optional<RuntimeTransaction> RuntimeTransaction::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    RuntimeTransaction transaction{
        .previous = in.optional("previous", decodeRecord<RuntimeManifest>),
        .candidate = in.required("candidate", decodeRecord<RuntimeManifest>),
        .previousLaunchAgentPlist = in.optional("previousLaunchAgentPlist", decodeBase64),
        .phase = in.required("phase", decodeString),
        .startedAt = in.required("startedAt", decodeString),
    };
    if (!in) return std::nullopt;
    return transaction;
}

GenerationRecord currentGenerationRecord(const RuntimeManifest& manifest) {
    return {.version = manifest.version,
            .path = manifest.generationPath,
            .registryIntegrity = manifest.registryIntegrity,
            .launcherSHA256 = manifest.launcherSHA256,
            .packageJSONSHA256 = manifest.packageJSONSHA256};
}

std::string effectiveDesiredState(const RuntimeManifest& manifest) {
    // Only an absent field is replaced; stored text is passed on unchanged.
    return manifest.desiredState.value_or("running");
}

std::vector<GenerationRecord> retainedGenerationsFor(const GenerationRecord& newGeneration,
                                                     const std::optional<RuntimeManifest>& previous,
                                                     const std::vector<GenerationRecord>& passedByCaller) {
    // Gathered in order of priority, since the loop below keeps the first entries it accepts.
    std::vector<GenerationRecord> candidates;
    if (previous) candidates.push_back(currentGenerationRecord(*previous));
    candidates.insert(candidates.end(), passedByCaller.begin(), passedByCaller.end());
    if (previous && previous->retainedGenerations)
        candidates.insert(candidates.end(), previous->retainedGenerations->begin(),
                          previous->retainedGenerations->end());

    std::vector<GenerationRecord> kept;
    // Starting with the new generation's path makes the loop treat that folder as a duplicate,
    // which matters when the same folder is installed again.
    std::set<std::string> seenPaths = {newGeneration.path};
    for (auto& candidate : candidates) {
        if (static_cast<int>(kept.size()) == kRetainedGenerationLimit) break;
        // insert() reports true only for a path not seen before, so the earliest entry for a
        // folder wins. With new folder C, previous active B, B passed by the caller and an old
        // list of A and Z, the candidates are B, B, A, Z: B and A are kept, and the limit ends the
        // loop at Z.
        if (seenPaths.insert(candidate.path).second) kept.push_back(std::move(candidate));
    }
    return kept;
}

// Keeps order and repeats: two generations of one version in different folders give that version
// twice.
std::vector<std::string> versionsOf(const std::vector<GenerationRecord>& generations) {
    std::vector<std::string> versions;
    for (const auto& generation : generations) versions.push_back(generation.version);
    return versions;
}

namespace {

// The name must stay a single path component: an empty name or "." would mean the generations
// folder itself, a leading slash would replace that folder when joined, and a NUL would cut the
// path short in system calls.
bool isPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::vector<GenerationRecord> rollbackCandidates(const RuntimeManifest& manifest,
                                                 const std::filesystem::path& generationsFolder) {
    // A list that is present but empty is returned as it is, meaning nothing to roll back to; the
    // older field is consulted only when the list is absent.
    if (manifest.retainedGenerations) return *manifest.retainedGenerations;
    std::vector<GenerationRecord> candidates;
    for (const auto& version : manifest.previousVersions) {
        if (!isPlainFolderName(version)) continue;
        candidates.push_back({.version = version, .path = (generationsFolder / version).string()});
    }
    return candidates;
}

std::string generationIDFor(const GenerationRecord& generation, std::string_view freshUUID) {
    // substr() from position 0 accepts a shorter text and returns all of it.
    if (generation.launcherSHA256) return generation.launcherSHA256->substr(0, 24);
    return std::string(freshUUID.substr(0, 24));
}

std::string generationFolderName(std::string_view version, const std::optional<std::string>& launcherSHA256,
                                 std::string_view freshUUID) {
    // The view borrows from the arguments and is copied into the result before they can go away.
    // Version "1.4.0" with a digest starting "0123456789abcdef" gives "1.4.0-0123456789ab".
    const std::string_view source = launcherSHA256 ? std::string_view(*launcherSHA256) : freshUUID;
    return std::string(version) + "-" + std::string(source.substr(0, 12));
}

std::string launchGenerationID(const RuntimeManifest& manifest) {
    // Returned at full length; only the fallbacks below are cut to 24 characters. They use stored
    // values and no fresh UUID, so the same manifest gives the same identifier at every launch.
    if (manifest.generationID) return *manifest.generationID;
    return manifest.launcherSHA256.value_or(manifest.version).substr(0, 24);
}
