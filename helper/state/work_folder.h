#pragma once
// The server's work folder: the user's Kiv workspace that the server is started in. A folder is
// accepted only when it exists, Kiv may enter it, and it carries a workspace marker.

#include <functional>
#include <optional>
#include <string>

class KivControlHelper;

// The folder's absolute path with links resolved; nothing for an absent or empty argument.
// Throws HelperError "Selected work folder does not exist.", "Selected work folder is not
// readable and traversable by Kiv." or "Selected folder is not a Kiv workspace (AGENTS.md,
// CLAUDE.md, or .kiv/manifest.json is required).".
std::optional<std::string> validatedWorkDirectory(const std::optional<std::string>& folder);

// The value an environment holds under a key; nothing when it holds none.
using EnvironmentValueOf = std::function<std::optional<std::string>(const std::string& key)>;

// The work folder an environment names: the first of "KIV_WORKDIR", "DIROR_EROREZE_REDUVUV" and
// "KIV_LAUNCH_DIR" whose value, trimmed of white space and newlines, is a valid work folder,
// validated. A folder that no longer validates is passed over. Never throws. Every reading of the
// work folder (the launch agent's, the loaded job's for the status and for "set-workdir") goes
// through it.
std::optional<std::string> workFolderNamedBy(const EnvironmentValueOf& valueOf);

// The work folder in use: the active manifest's, else the one the server launch agent's
// environment names (`workFolderNamedBy`). Never throws.
std::optional<std::string> configuredWorkDirectory(const KivControlHelper& helper);
