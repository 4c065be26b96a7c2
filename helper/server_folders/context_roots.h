#pragma once
// Where the Memory and Threads notes of the server live: the folders that may hold them, the one
// that does, and the one to suggest when none does yet. Only reads the disk.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server_folders/server_environment.h"

class KivControlHelper;

struct ContextRootResolution {
    // Folders that may hold the notes, most specific first, each once.
    std::vector<std::string> candidates;
    // The first candidate that holds notes.
    std::optional<std::string> resolved;
    // Where notes should go: the resolved folder, else the first candidate.
    std::optional<std::string> suggested;

    bool operator==(const ContextRootResolution&) const = default;
};

// The folder has a "memory", "memories", "threads" or "thread" folder (links followed); files in
// them are not looked at.
bool holdsContextFiles(const std::filesystem::path& folder);

// A configured KIV_CONTEXT_DIR is the only candidate; otherwise the operations folder, the meetings
// root and its parent, the scripts folder's parent, and last the data home (KIV_DATA_DIR, else
// "~/.kiv-glasses").
ContextRootResolution contextRootResolution(const KivControlHelper& helper, const ServerEnvironmentSources& sources);
ContextRootResolution contextRootResolution(const KivControlHelper& helper);

// KIV_CONTEXT_DIR of the manifest, then of the launch agent, the first that holds notes, with its
// links resolved; nothing when neither does.
std::optional<std::string> configuredContextFilesDirectory(const ServerEnvironmentSources& sources);
std::optional<std::string> configuredContextFilesDirectory(const KivControlHelper& helper);
