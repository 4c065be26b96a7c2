/*
 * Gathers what is needed to show one coding session's own window and emits it as a single reply.
 * emitSessionReveal takes the work folder from the manifest and hands it to sessionReveal, which
 * checks the session id, normalises the provider name and then picks its lookups by provider.
 * Cursor and Codex sessions are traced through their session files, while any other provider goes
 * through the Claude registry. A rejected id throws, but an app, folder or process that is not
 * found becomes null in the reply.
 */
#include "sessions/commands/list/session_reveal_command.h"

#include <array>

#include "frame/account_home.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "state/state_files.h"
#include "sessions/rows/session_ids.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/transcript_parsing.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// Provider names and ids pass through this before they are compared, so " Codex " and "codex"
// count as equal.
std::string lowerTrimmed(const std::string& text) { return unicode_text::lowercased(trimWhitespaceAndNewlines(text)); }

bool isHexOrHyphen(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

// Compares the provider exactly, so the name must already be trimmed and lowercase. List order is
// preference order, because desktopApp stops at the first installed candidate: for Codex,
// Codex.app wins over ChatGPT.app although both carry the same bundle id. An unrecognised provider
// gets the Claude candidate.
std::vector<DesktopAppCandidate> desktopCandidates(const std::string& provider) {
    if (provider == "cursor") return {{"/Applications/Cursor.app", "com.todesktop.230313mzl4w4u92"}};
    if (provider == "codex") {
        return {{"/Applications/Codex.app", "com.openai.codex"}, {"/Applications/ChatGPT.app", "com.openai.codex"}};
    }
    return {{"/Applications/Claude.app", "com.anthropic.claudefordesktop"}};
}

nlohmann::json orNull(const std::optional<std::string>& value) { return value ? nlohmann::json(*value) : nlohmann::json(); }

bool isExistingPath(const std::string& path) {
    // With an error code the check does not throw on a filesystem error, such as a folder that may
    // not be read; the path then counts as absent.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

std::optional<std::string> sessionRevealValidationError(const std::optional<std::string>& sessionId) {
    const std::string trimmed = trimWhitespaceAndNewlines(sessionId.value_or(""));
    if (trimmed.empty()) return "--session is required";
    // A single dot is accepted: "a.b" passes and "a..b" does not.
    if (trimmed.find("..") != std::string::npos || trimmed.find('/') != std::string::npos) return "invalid session id";
    return std::nullopt;
}

std::string sessionRevealOpenMode(const std::string& provider) {
    const std::string normalized = lowerTrimmed(provider);
    if (normalized == "cursor") return "chat";
    if (normalized == "codex") return "thread";
    if (normalized == "claude") return "session";
    return "app";
}

// The provider is compared without regard to case, but the id keeps its own letter case in the
// link. With surrounding blanks removed, "abcdef12" (8 characters) gives a link and "abcdef1" (7)
// gives none.
std::optional<std::string> sessionRevealDeepLink(const std::string& provider, const std::string& sessionId) {
    if (lowerTrimmed(provider) != "codex") return std::nullopt;
    const std::string id = trimWhitespaceAndNewlines(sessionId);
    if (id.size() <= 7 || unicode_text::lowercased(id) == "new") return std::nullopt;
    for (char c : id) {
        if (!isHexOrHyphen(c)) return std::nullopt;
    }
    if (id.find("..") != std::string::npos || id.find('/') != std::string::npos) return std::nullopt;
    return "codex://threads/" + id;
}

std::optional<InstalledDesktopApp> desktopApp(const std::string& provider, const std::filesystem::path& home,
                                              const Environment& environment) {
    for (const DesktopAppCandidate& candidate : desktopCandidates(provider)) {
        if (auto installed = installedDesktopApp(candidate, home, environment)) return installed;
    }
    return std::nullopt;
}

std::optional<LiveClaudeSession> liveClaudeSession(const std::string& sessionId,
                                                   const std::filesystem::path& sessionsRoot) {
    const std::string requested = lowerTrimmed(sessionId);
    std::optional<LiveClaudeSession> bestPrefix;
    // A file that cannot be read as a JSON object, or whose pid is missing or below 1, is skipped
    // and the scan goes on.
    for (const FolderEntry& entry : folderEntries(sessionsRoot)) {
        if (fileExtension(entry.path) != "json") continue;
        const auto record = readJSONFile(entry.path);
        if (!record || !record->is_object()) continue;
        const std::string registered = stringMember(&*record, "sessionId").value_or("");
        if (!sessionIdsMatch(registered, requested)) continue;
        const auto pid = jsonInt(record->contains("pid") ? &(*record)["pid"] : nullptr);
        if (!pid || *pid < 1) continue;
        LiveClaudeSession session{*pid, stringMember(&*record, "entrypoint"), stringMember(&*record, "procStart")};
        // sessionIdsMatch also accepts prefixes, so equality is tested again here. An exact id
        // ends the scan at once, even when a prefix match with a greater pid was already kept.
        if (lowerTrimmed(registered) == requested) return session;
        // Keeping the greatest pid makes the choice independent of the folder's listing order:
        // pids 410 and 977 give 977 whichever comes first.
        if (!bestPrefix || session.pid > bestPrefix->pid) bestPrefix = std::move(session);
    }
    return bestPrefix;
}

std::optional<std::int64_t> liveClaudePid(const std::string& sessionId, const std::filesystem::path& sessionsRoot) {
    const auto session = liveClaudeSession(sessionId, sessionsRoot);
    return session ? std::optional<std::int64_t>(session->pid) : std::nullopt;
}

std::optional<std::string> resolvedWorkspacePath(const std::string& label,
                                                 const std::optional<std::string>& workDirectory) {
    const std::string folder = trimWhitespaceAndNewlines(workDirectory.value_or(""));
    const std::string trimmedLabel = trimWhitespaceAndNewlines(label);
    if (folder.empty() || trimmedLabel.empty() || !isExistingPath(folder)) return std::nullopt;
    std::filesystem::path path(folder);
    // A path ending in a slash has an empty last component. "/work/app/" is reduced to "/work/app"
    // so that "app" can be compared with the label; the folder is still returned with its slash.
    if (!path.has_filename()) path = path.parent_path();
    if (path.filename().string() != trimmedLabel) return std::nullopt;
    return folder;
}

nlohmann::json sessionReveal(const std::filesystem::path& home, const Environment& environment,
                             const std::optional<std::string>& workDirectory, const CommandArguments& args) {
    const std::optional<std::string> sessionOption = args.option("--session");
    if (auto error = sessionRevealValidationError(sessionOption)) throw HelperError(*error);
    // Reading the option without a check is sound here, because the validation above has already
    // thrown for a missing one. It trims the same way, so the id used is the id that was checked.
    const std::string sessionId = trimWhitespaceAndNewlines(*sessionOption);
    const std::string provider = lowerTrimmed(args.option("--provider").value_or("claude"));
    const std::string label = args.option("--workspace").value_or("");
    const AgentFolders folders = agentFolders(home, environment);

    const auto app = desktopApp(provider, home, environment);
    std::optional<std::string> path;
    std::optional<LiveClaudeSession> live;
    if (provider == "cursor") {
        path = resolvedWorkspacePath(label, workDirectory);
        if (!path) {
            if (const auto file = findCursorSessionFile(sessionId, folders.cursorProjects)) {
                // The transcript's folder serves only as a second label to try. The result is
                // still the work folder or nothing, never the transcript's text itself.
                path = resolvedWorkspacePath(parseCursorTranscript(*file).cwd, workDirectory);
            }
        }
    } else if (provider == "codex") {
        if (const auto file = findCodexSessionFile(sessionId, folders.codexSessions)) {
            if (const auto meta = peekCodexMeta(*file)) {
                const std::string cwd = trimWhitespaceAndNewlines(meta->cwd);
                // Codex reverses the Cursor order: the folder recorded in the session wins if it
                // exists, even when it differs from the work folder, and the label is only the
                // fallback.
                if (isExistingPath(cwd)) path = cwd;
            }
        }
        if (!path) path = resolvedWorkspacePath(label, workDirectory);
    } else {
        // This branch serves "claude" and every unrecognised provider. For Cursor and Codex the
        // registry is not read, so their pid, entrypoint and procStart are null.
        live = liveClaudeSession(sessionId, folders.claudeRegistry);
        path = resolvedWorkspacePath(label, workDirectory);
    }

    // Each key is present in every reply, with null for a value that was not found, so a reader
    // can tell "not found" without testing for the key.
    return {
        {"provider", provider},
        {"sessionId", sessionId},
        {"app", app ? nlohmann::json(app->path) : nlohmann::json()},
        {"bundleId", app ? nlohmann::json(app->bundleId) : nlohmann::json()},
        {"path", orNull(path)},
        {"pid", live ? nlohmann::json(live->pid) : nlohmann::json()},
        {"entrypoint", live ? orNull(live->entrypoint) : nlohmann::json()},
        {"procStart", live ? orNull(live->procStart) : nlohmann::json()},
        {"openMode", sessionRevealOpenMode(provider)},
        {"deepLink", orNull(sessionRevealDeepLink(provider, sessionId))},
    };
}

void emitSessionReveal(const KivControlHelper& helper, const CommandArguments& args) {
    const auto manifest = loadManifest(helper);
    const nlohmann::json details =
        sessionReveal(accountHomeFolder(helper.environment()), helper.environment(),
                      manifest ? manifest->workDirectory : std::nullopt, args);
    helper.emit(true, "Session ready", details);
}
