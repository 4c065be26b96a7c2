#pragma once
// The pairing token the server, the glasses and the helper share, as it stands in the server's
// ".env" file. The token is a secret: it is returned to callers that send it to the server, and
// never written into a reply, a progress line or a log.

#include <filesystem>
#include <optional>
#include <string>

class KivControlHelper;

// The token of the managed ".env": the value of its first line that begins "KIV_API_TOKEN=",
// spaces and tabs trimmed, at least 16 characters. Throws HelperError "No pairing token is
// configured." (no file, or no such line), the too-short sentence, the unsafe-path error for a
// link or non-regular file, or the platform's error when the file cannot be read.
std::string readToken(const KivControlHelper& helper);
// The same token, or nothing where readToken says none is configured; throws its other errors.
// For a caller to whom no token is an ordinary answer, not a failure.
std::optional<std::string> configuredToken(const KivControlHelper& helper);

// The lenient reader for a legacy server's ".env": the first non-empty value of a line that,
// trimmed, begins "KIV_API_TOKEN=" or "API_TOKEN=", with quotes and spaces trimmed from it.
// Nothing when the file cannot be read or holds no such value; no length check.
std::optional<std::string> readEnvToken(const std::filesystem::path& file);

// A new token: 32 bytes from the secure random source as 64 lower-case hexadecimal characters.
// Throws HelperError "Could not generate a pairing token." when the source fails.
std::string newPairingToken();
