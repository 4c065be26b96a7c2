#pragma once
// "session-reveal": what the application needs to bring a coding session's own window forward
// (the desktop app, how to open the session there, the live Claude process, the workspace folder,
// a Codex deep link). It only reads files; the application does the jump.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"
#include "frame/environment.h"
#include "platform/desktop_apps.h"

class KivControlHelper;

struct LiveClaudeSession {
    std::int64_t pid = 0;
    std::optional<std::string> entrypoint;
    std::optional<std::string> procStart;
};

// "--session is required" for a missing or blank id, "invalid session id" for one holding ".."
// or "/", else nothing.
std::optional<std::string> sessionRevealValidationError(const std::optional<std::string>& sessionId);
// "chat" (Cursor), "thread" (Codex), "session" (Claude), else "app".
std::string sessionRevealOpenMode(const std::string& provider);
// "codex://threads/<id>" for a Codex thread id of more than 7 hexadecimal digits and hyphens.
std::optional<std::string> sessionRevealDeepLink(const std::string& provider, const std::string& sessionId);
// The first installed desktop app of the provider's candidates.
std::optional<InstalledDesktopApp> desktopApp(const std::string& provider, const std::filesystem::path& home,
                                              const Environment& environment);
// The registry entry of the requested session: the first exact id, else the greatest pid among
// ids that match by a prefix of at least 8 characters; never one picked by a shorter id.
std::optional<LiveClaudeSession> liveClaudeSession(const std::string& sessionId,
                                                   const std::filesystem::path& sessionsRoot);
// The pid of that entry alone. The reveal needs the whole entry, so no command calls this: it
// stays as the helper's named lookup, covered by its tests.
std::optional<std::int64_t> liveClaudePid(const std::string& sessionId, const std::filesystem::path& sessionsRoot);
// The work folder, when it exists and its last component is the (non-empty) label.
std::optional<std::string> resolvedWorkspacePath(const std::string& label,
                                                 const std::optional<std::string>& workDirectory);

// The reply's details; `workDirectory` is the active manifest's.
nlohmann::json sessionReveal(const std::filesystem::path& home, const Environment& environment,
                             const std::optional<std::string>& workDirectory, const CommandArguments& args);
void emitSessionReveal(const KivControlHelper& helper, const CommandArguments& args);
