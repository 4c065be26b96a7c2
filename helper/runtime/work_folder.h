#pragma once
// The server's work folder: the user's Kiv workspace that the server is started in. A folder is
// accepted only when it exists, Kiv may enter it, and it carries a workspace marker.

#include <optional>
#include <string>

class KivControlHelper;

// The folder's absolute path with links resolved; nothing for an absent or empty argument.
// Throws HelperError "Selected work folder does not exist.", "Selected work folder is not
// readable and traversable by Kiv." or "Selected folder is not a Kiv workspace (AGENTS.md,
// CLAUDE.md, or .kiv/manifest.json is required).".
std::optional<std::string> validatedWorkDirectory(const std::optional<std::string>& folder);

// The work folder in use: the active manifest's, else the first valid one of KIV_WORKDIR,
// DIROR_EROREZE_REDUVUV and KIV_LAUNCH_DIR in the server launch agent's environment (trimmed).
// A folder that no longer validates is passed over. Never throws.
std::optional<std::string> configuredWorkDirectory(const KivControlHelper& helper);
