#pragma once
// Whether the coding command-line tools the glasses talk to (Claude Code, Codex and Cursor's agent)
// are present, which version they have and whether their user is signed in: cheap fields for the
// status poll, and the doctor's own fresh probes.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "status/doctor_check.h"

class KivControlHelper;

// Cursor states, which are also the values of the status key "cursorState".
namespace cursor_state {
inline constexpr std::string_view connected = "connected";
inline constexpr std::string_view signInRequired = "signInRequired";
inline constexpr std::string_view notInstalled = "notInstalled";
inline constexpr std::string_view unavailable = "unavailable";
}  // namespace cursor_state

// A status poll reuses a probe younger than this, so the tool starts at most once per period.
inline constexpr std::chrono::seconds kCursorProbeFreshness{90};

struct CursorProbeResult {
    std::string state;
    std::optional<std::string> version;
    bool ready = false;  // state is "connected"
};

// What "about" told: the state and the version line, never the address it tested.
struct CursorAbout {
    std::string state;
    std::optional<std::string> version;
    bool operator==(const CursorAbout&) const = default;
};

struct CursorProbeCacheEntry {
    std::string state;
    std::optional<std::string> version;
    std::chrono::system_clock::time_point probedAt;
};

// "claudeCliReady", "claudeCliVersion", "codexCliReady", "codexCliVersion" from the health reply
// (a JSON object, or nothing when the server did not answer 200 with one); null where unknown.
nlohmann::json agentCliStatusFields(const std::optional<nlohmann::json>& health);

// The first word of a tool's version text that starts with digits and a dot ("2.0.14 (Claude
// Code)" gives "2.0.14", "1.2.3-beta" stays whole); nothing for a non-string or a model name
// such as "qwen2.5-coder".
std::optional<std::string> versionToken(const nlohmann::json& value);

// "cursorReady", "cursorState", "cursorDetail", "cursorCliVersion" of cursorProbe(force).
nlohmann::json cursorStatusFields(const KivControlHelper& helper, bool force);

// The Cursor tool's state, from a fresh cache unless `force`; a probe that runs rewrites the cache.
CursorProbeResult cursorProbe(const KivControlHelper& helper, bool force);

// The cache file's entry; nothing when it is missing, malformed or its time is not a date-time.
std::optional<CursorProbeCacheEntry> loadCursorProbeCache(const KivControlHelper& helper);

// Replaces the cache atomically with mode 0600; every failure is ignored.
void saveCursorProbeCache(const KivControlHelper& helper, const std::string& state,
                          const std::optional<std::string>& version);

// Reads the "CLI Version" and "User Email" lines of "about".
CursorAbout parseCursorAbout(std::string_view output);

// The doctor row of "claude" or "codex": version and sign-in, with the tool's path unless `redacted`.
DoctorCheck cliProbe(const KivControlHelper& helper, const std::string& tool, bool redacted);

// The doctor row of the Cursor tool from a fresh probe.
DoctorCheck cursorDoctorCheck(const KivControlHelper& helper, bool redacted);

// Every e-mail address replaced by "<redacted-email>".
std::string stripEmails(std::string_view text);
