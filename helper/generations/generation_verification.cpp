// Verifies a generation folder before the helper stages, runs, loads or restores it.

#include "generations/generation_verification.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "generations/generation_layout.h"

namespace fs = std::filesystem;

namespace {

bool isReadable(const fs::path& file) { return ::access(file.c_str(), R_OK) == 0; }

// The folder's absolute path with "." and ".." removed and no trailing separator; links stay.
fs::path standardizedGenerationFolder(const fs::path& folder) {
    fs::path normal = fs::absolute(folder).lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

// Every file the server needs to start must be present and must be a file of its own: a link
// could point the launch agent at code outside the verified folder.
void requirePackageFiles(const KivControlHelper& helper, const RuntimePaths& layout) {
    for (const fs::path* file : {&layout.launcher, &layout.packageJSON, &layout.server, &layout.tsx}) {
        if (!isReadable(*file)) {
            throw HelperError("The staged server is incomplete (missing " + file->filename().string() + ").");
        }
        helper.validatePrivateRegularFile(*file);
    }
}

nlohmann::json readJSON(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) throw std::system_error(errno, std::generic_category(), "Could not open " + file.string());
    std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    if (input.bad()) throw std::system_error(errno, std::generic_category(), "Could not read " + file.string());
    return nlohmann::json::parse(text);
}

// The package's version, once its name is ours and its version the one asked for.
std::string verifiedPackageVersion(const nlohmann::json& package, const std::optional<std::string>& expectedVersion) {
    const auto field = [&](const char* key) -> const std::string* {
        if (!package.is_object()) return nullptr;
        auto entry = package.find(key);
        return entry != package.end() && entry->is_string() ? entry->get_ptr<const std::string*>() : nullptr;
    };
    const std::string* name = field("name");
    const std::string* version = field("version");
    if (!name || *name != KivControlHelper::packageName || !version ||
        (expectedVersion && *version != *expectedVersion)) {
        throw HelperError("The staged npm package identity/version does not match the requested release.");
    }
    return *version;
}

void requireRegistryArtifact(const fs::path& folder, const std::string& expectedIntegrity) {
    const fs::path tarball = registryArtifact(folder);
    if (!isReadable(tarball) || registryIntegrity(tarball) != expectedIntegrity) {
        throw HelperError("The installed package does not match the immutable npm registry artifact.");
    }
}

}  // namespace

GenerationRecord verifyGeneration(const KivControlHelper& helper, const fs::path& folder,
                                  const std::optional<std::string>& expectedVersion,
                                  const std::optional<std::string>& expectedIntegrity,
                                  const std::optional<std::string>& expectedLauncherHash,
                                  const std::optional<std::string>& expectedPackageHash) {
    const fs::path generation = standardizedGenerationFolder(folder);
    const RuntimePaths layout = runtimePaths(generation);
    requirePackageFiles(helper, layout);
    const std::string version = verifiedPackageVersion(readJSON(layout.packageJSON), expectedVersion);
    if (expectedIntegrity) requireRegistryArtifact(generation, *expectedIntegrity);

    // Both digests are computed before either is compared, so a failure to read one file is
    // reported as such rather than hidden behind a mismatch of the other.
    const std::string launcherDigest = sha256(layout.launcher);
    const std::string packageDigest = sha256(layout.packageJSON);
    if ((expectedLauncherHash && *expectedLauncherHash != launcherDigest) ||
        (expectedPackageHash && *expectedPackageHash != packageDigest)) {
        throw HelperError("The active server generation failed its integrity check.");
    }
    return GenerationRecord{.version = version,
                            .path = generation.string(),
                            .registryIntegrity = expectedIntegrity,
                            .launcherSHA256 = launcherDigest,
                            .packageJSONSHA256 = packageDigest};
}

GenerationRecord verifyGeneration(const KivControlHelper& helper, const GenerationRecord& expected) {
    return verifyGeneration(helper, expected.path, expected.version, expected.registryIntegrity,
                            expected.launcherSHA256, expected.packageJSONSHA256);
}
