#pragma once
// What the helper reads of a legacy server it replaces, so that glasses already paired with it
// keep their token and certificate: its folder and its token, from the server launch agent as it
// stands and from the ".env" in that folder. Read only.

#include <optional>
#include <string>

class KivControlHelper;

// The launch agent's KIV_GLASSES_APP_DIR when set, else its WorkingDirectory; nothing otherwise.
std::optional<std::string> legacyAppDir(const KivControlHelper& helper);

// The launch agent's KIV_API_TOKEN when set, else the token of the ".env" in legacyAppDir.
std::optional<std::string> legacyApiToken(const KivControlHelper& helper);
