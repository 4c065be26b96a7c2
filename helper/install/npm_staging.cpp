// Server releases from npm: resolution with `npm view`, then staging with `npm pack` and
// `npm install`. npm reaches whichever registry its own configuration names; the helper only
// proves the downloaded tarball against the integrity string the registry published.

#include "install/npm_staging.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "encoding/secure_random.h"
#include "encoding/digests.h"
#include "files/full_disk.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "launch/launch_path.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* latestRequest = "latest";

// npm and the environment every npm run gets. Resolution and staging name a missing tool in
// sentences of their own.
struct NodeTools {
    std::string npm;
    Environment environment;
};

NodeTools findNodeTools(const KivControlHelper& helper, const char* npmMissing, const char* nodeMissing) {
    auto npm = findExecutable(helper, "npm");
    if (!npm) throw HelperError(npmMissing);
    auto node = findExecutable(helper, "node");
    if (!node) throw HelperError(nodeMissing);
    return NodeTools{*npm, nodeToolEnvironment(helper, *node)};
}

CommandResult runNpm(const KivControlHelper& helper, const NodeTools& tools, const Arguments& arguments, bool log,
                     double timeout) {
    ExecuteOptions options;
    options.log = log;
    options.environment = tools.environment;
    options.timeout = timeout;
    return runProgram(helper, tools.npm, arguments, options);
}

// The step's sentence, followed by what to do when npm ran out of space writing into `staging`.
[[noreturn]] void failNpmStep(const CommandResult& run, const std::string& sentence, const fs::path& staging) {
    if (npmRanOutOfSpace(run)) throw FullDiskError(sentence, staging);
    throw HelperError(sentence);
}

std::string releaseSpecifier(const std::string& version) {
    return std::string(KivControlHelper::packageName) + "@" + version;
}

// Downloads the release's registry tarball into `staging`, proves it and keeps it as the
// folder's ".registry-artifact.tgz"; returns that path. A tarball that fails the proof stays
// under the name npm gave it.
fs::path downloadProvenArtifact(const KivControlHelper& helper, const NodeTools& tools, const fs::path& staging,
                                const std::string& version, const std::string& integrity) {
    CommandResult packed = runNpm(helper, tools,
                                  {"--silent", "pack", releaseSpecifier(version), "--pack-destination",
                                   staging.string(), "--json"},
                                  false, npmPackTimeout);
    std::optional<std::string> tarballName = packed.code == 0 ? packedTarballName(packed.output) : std::nullopt;
    if (!tarballName) failNpmStep(packed, "npm could not download the immutable registry artifact.", staging);

    const fs::path tarball = staging / *tarballName;
    if (registryIntegrity(tarball) != integrity) {
        throw HelperError("Downloaded npm artifact failed registry SRI verification.");
    }
    const fs::path artifact = registryArtifact(staging);
    fs::rename(tarball, artifact);
    return artifact;
}

// Installs the proven tarball and its production dependencies into `staging`, running no
// package script; npm's output goes to the helper log.
void installArtifact(const KivControlHelper& helper, const NodeTools& tools, const fs::path& staging,
                     const fs::path& artifact) {
    CommandResult installed = runNpm(helper, tools,
                                     {"install", "--prefix", staging.string(), "--ignore-scripts", "--omit=dev",
                                      "--no-audit", "--no-fund", artifact.string()},
                                     true, npmInstallTimeout);
    if (installed.code != 0) failNpmStep(installed, "npm server installation failed. Open the Kiv Control log for details.", staging);
}

// Moves the verified staging to `target`, or, when a generation is already in place there,
// keeps that one: the same version with the same launcher is the same generation.
GenerationRecord placeGeneration(const KivControlHelper& helper, const fs::path& staging, const fs::path& target,
                                 const std::string& version, const std::string& integrity) {
    if (!fs::exists(fs::symlink_status(target))) {
        fs::rename(staging, target);
        return verifyGeneration(helper, target, version, integrity);
    }
    GenerationRecord existing = verifyGeneration(helper, target, version, integrity);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return existing;
}

}  // namespace

RegistryRelease resolveVersion(const KivControlHelper& helper, const std::string& requested) {
    const bool latest = requested == latestRequest;
    if (!latest && !isServerVersion(requested)) throw HelperError("invalid server version");
    const char* missingTools = "Node/npm not found. Install Node.js 20.11 or newer.";
    const auto tools = findNodeTools(helper, missingTools, missingTools);

    const std::string specifier = latest ? KivControlHelper::packageName : releaseSpecifier(requested);
    CommandResult answer = runNpm(helper, tools, {"--silent", "view", specifier, "version", "dist.integrity", "--json"},
                                  false, npmQueryTimeout);
    if (answer.code == 0) {
        if (auto release = registryReleaseFrom(answer.output)) return *release;
    }
    // npm keeps its cache in the home: on a full disk it cannot even answer, which says nothing of
    // what is published.
    if (npmRanOutOfSpace(answer)) {
        throw FullDiskError(latest ? "Could not resolve the latest npm server release."
                                   : "Could not resolve server " + requested + " on npm.",
                            helper.paths().support());
    }
    throw HelperError(latest ? "Could not resolve the latest npm server release."
                             : "Server " + requested + " is not published on npm yet.");
}

GenerationRecord stageGeneration(const KivControlHelper& helper, const std::string& version,
                                 const std::string& integrity) {
    // The version names a folder and an npm specifier; only resolveVersion's form may do either.
    if (!isServerVersion(version)) throw HelperError("invalid server version");
    const auto tools = findNodeTools(helper, "npm not found", "Node.js not found");
    helper.ensureDirectories();
    const std::string stagingName = randomUUID();
    const fs::path staging = helper.paths().stagingRoot() / stagingName;
    helper.ensurePrivateDirectory(staging);

    helper.progress("Downloading server " + version + "…");
    try {
        const fs::path artifact = downloadProvenArtifact(helper, tools, staging, version, integrity);
        installArtifact(helper, tools, staging, artifact);
    } catch (const std::exception& error) {
        // A half-filled staging folder holds the very space the user is asked to free; any other
        // failed staging stays for the clean-up, to be looked at.
        std::error_code ignored;
        if (isFullDisk(error)) fs::remove_all(staging, ignored);
        throw;
    }

    helper.progress("Verifying staged package…");
    const GenerationRecord staged = verifyGeneration(helper, staging, version, integrity);
    const fs::path target =
        helper.paths().generations() / generationFolderName(version, staged.launcherSHA256, stagingName);
    return placeGeneration(helper, staging, target, version, integrity);
}
