#pragma once
// The user's folder choices for the server's data: the meetings library ("set-operations-dir"),
// the Memory and Threads source in the notes or the bridge tier ("set-context-dir"), and the two
// notes folders with their READMEs ("create-context-folders"). Each change goes through the
// apply routines with the proof it needs; nothing is written to the environment before they run.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// A validated Memory and Threads source: the bridge's scripts folder or the notes root, links resolved.
struct ContextSource {
    enum class Tier { bridge, files };
    Tier tier;
    std::string path;
    bool operator==(const ContextSource&) const = default;
};

// "bridge" while KIV_SCRIPTS_DIR is set in the server environment, else "files" while
// KIV_CONTEXT_DIR is, else nothing.
std::optional<std::string> currentContextTier(const KivControlHelper& helper);

// Validates `path` in `tier` (else the current tier, else "files"). Files: the folder or its
// "operations" that holds notes. Bridge: the folder or its "operations/scripts" with the bridge
// script and its venv, whose "context-status" must answer protocol 1 within 20 seconds. Throws
// the sentence that tells the user what to choose instead.
ContextSource validatedContextSource(const KivControlHelper& helper, const std::string& path,
                                     const std::optional<std::string>& tier);

// The server version a folder change is gated on: the maintenance status's, else the health
// reply's, else the active manifest's; nothing when none says.
std::optional<std::string> gatingServerVersion(const KivControlHelper& helper);

// The text of the README put into a new notes folder ("memory" or "threads").
std::string contextReadme(const std::string& folderName, const std::string& sentence);

// Creates "memory" and "threads" (each with a README unless one exists) in `path`, else in the
// suggested root, and pins the root as KIV_CONTEXT_DIR through the apply routine when the helper
// would not find it otherwise. Returns {root, created, pinnedContextDir, state: "ready"}.
nlohmann::json createContextFolders(KivControlHelper& helper, const std::optional<std::string>& path);

void setOperationsDirectory(KivControlHelper& helper, const CommandArguments& args);
void setContextDirectory(KivControlHelper& helper, const CommandArguments& args);
void createContextFoldersCommand(KivControlHelper& helper, const CommandArguments& args);
