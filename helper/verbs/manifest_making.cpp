// Builds a new active manifest from a verified generation and the manifest it replaces.

#include "verbs/manifest_making.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "encoding/secure_random.h"
#include "process/tool_lookup.h"
#include "launch/node_version.h"
#include "state/work_folder.h"
#include "launch/launch_environment.h"
#include "text/timestamps.h"

namespace {

// The node the new manifest records, so that the launch agent keeps running the node that was
// checked here even when the user's PATH changes later.
std::string requiredNode(const KivControlHelper& helper) {
    // The path that is looked up, version-checked and returned is the same one, so the manifest
    // cannot name a node other than the one tested. A missing node and one that is too old throw
    // different messages.
    auto node = findExecutable(helper, "node");
    if (!node) throw HelperError("Node.js not found");
    const NodeVersionCheck check = nodeVersion(helper, *node);
    if (!check.valid) throw HelperError("Node.js 20.11 or newer is required (found " + check.display + ").");
    return *node;
}

std::string newGenerationID(const GenerationRecord& generation) {
    // With a launcher hash the second argument is empty, so nothing random enters the ID from
    // here. Without one, a new UUID is passed on each call.
    return generationIDFor(generation, generation.launcherSHA256 ? std::string() : randomUUID());
}

}  // namespace

RuntimeManifest makeManifest(const KivControlHelper& helper, const GenerationRecord& generation,
                             const std::optional<std::string>& workDirectory,
                             const std::optional<RuntimeManifest>& previous,
                             const std::optional<std::vector<GenerationRecord>>& retained) {
    // Node is checked before anything else is worked out, so an unusable one ends the call at
    // once.
    const std::string node = requiredNode(helper);
    // An absent `retained` counts as an empty list; `previous` is still passed along as it came.
    std::vector<GenerationRecord> kept =
        retainedGenerationsFor(generation, previous, retained.value_or(std::vector<GenerationRecord>{}));
    std::optional<std::string> folder = validatedWorkDirectory(workDirectory);
    // Braced initialisers run in the order written, and this relies on it: versionsOf reads `kept`
    // for the previous versions before the later member moves it away. Swapping those two would
    // list the versions of a moved-from vector.
    return RuntimeManifest{
        .version = generation.version,
        .generationPath = generation.path,
        .workDirectory = std::move(folder),
        .installedAt = timestamps::iso8601UTC(helper.clock().now()),
        .previousVersions = versionsOf(kept),
        .schemaVersion = kManifestSchemaVersion,
        .registryIntegrity = generation.registryIntegrity,
        .launcherSHA256 = generation.launcherSHA256,
        .packageJSONSHA256 = generation.packageJSONSHA256,
        .generationID = newGenerationID(generation),
        .nodePath = node,
        .providerEnvironment = captureProviderEnvironment(helper, previous),
        .retainedGenerations = std::move(kept),
        .desiredState = "running",
    };
}
