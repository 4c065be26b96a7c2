#pragma once
// Where a server generation's files lie inside its folder. Only paths are built; the disk is not
// looked at.

#include <filesystem>
#include <string>
#include <vector>

struct RuntimePaths {
    std::filesystem::path root;         // the package root as npm installed it
    std::filesystem::path launcher;     // its digest names the generation
    std::filesystem::path packageJSON;  // the package's name and version
    std::filesystem::path server;       // the entry the launch agent runs
    std::filesystem::path tsx;          // the TypeScript loader, in the generation's own dependencies
};

// G/node_modules/@orrin/ziradez-ezoduv
std::filesystem::path packageRoot(const std::filesystem::path& generation);

RuntimePaths runtimePaths(const std::filesystem::path& generation);

// How node runs the generation's server: the launch agent's ProgramArguments and the foreground run.
std::vector<std::string> serverNodeArguments(const std::string& node, const RuntimePaths& layout);

// G/.registry-artifact.tgz: the tarball exactly as downloaded, kept for the integrity check.
std::filesystem::path registryArtifact(const std::filesystem::path& generation);
