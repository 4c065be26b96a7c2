// The fixed layout npm gives a generation folder.

#include "generations/generation_layout.h"

#include "frame/kiv_control_helper.h"

namespace fs = std::filesystem;

// The base that runtimePaths builds the launcher, manifest and server paths on; a relative
// generation folder gives relative paths.
fs::path packageRoot(const fs::path& generation) {
    return generation / "node_modules" / KivControlHelper::packageName;
}

RuntimePaths runtimePaths(const fs::path& generation) {
    const fs::path root = packageRoot(generation);
    // The loader starts from the generation folder, not from root: it is a dependency lying beside
    // the package in the shared node_modules.
    return RuntimePaths{.root = root,
                        .launcher = root / "bin/managed-server.cjs",
                        .packageJSON = root / "package.json",
                        .server = root / "server/index.ts",
                        .tsx = generation / "node_modules/tsx/dist/esm/index.mjs"};
}

fs::path registryArtifact(const fs::path& generation) { return generation / ".registry-artifact.tgz"; }

std::vector<std::string> serverNodeArguments(const std::string& node, const RuntimePaths& layout) {
    // The order matters: node reads its own options only before the script path, so --import and
    // its value must precede the server entry.
    return {node, "--import", layout.tsx.string(), layout.server.string()};
}
