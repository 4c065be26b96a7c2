/*
 * Resolves a session id to the path of its transcript, by a different rule for each agent. The
 * id's shape is checked before a folder is listed, and a refused id ends the call with nothing.
 * The Claude lookup gathers transcripts and desktop records first and matches afterwards, because
 * it must know whether a second session fits. The Codex lookup stops at its first match, while the
 * Cursor lookup builds the path from the id and compares dates.
 */
#include "sessions/discovery/session_file_lookup.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sessions/rows/session_ids.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/session_index.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// Trimmed and lower-cased, and only when it has the shape of an id (8 or more hexadecimal digits
// and hyphens, hence no "/" and no "..").
std::optional<std::string> acceptedId(std::string_view sessionId) {
    std::string id = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(sessionId)));
    if (!isSessionIdPrefixShape(id)) return std::nullopt;
    return id;
}

// Without `exact`, the id "1234abcd" matches a key starting "1234abcd-"; with it, only the whole
// key will do. Case is not folded here, so both sides must already agree in it.
bool keyMatches(const std::string& key, const std::string& id, bool exact) {
    return exact ? key == id : key.starts_with(id);
}

}  // namespace

std::optional<std::filesystem::path> findClaudeSessionFile(
    std::string_view sessionId, const std::filesystem::path& projectsRoot,
    const std::optional<std::filesystem::path>& desktopSessionsRoot) {
    const std::string id = normalizeClaudeSessionId(sessionId);
    if (!isSessionIdPrefixShape(id)) return std::nullopt;

    // Lower-case id to the paths bearing it. A list, so that one id under two projects is seen as
    // ambiguous at the end instead of one path replacing the other.
    std::map<std::string, std::vector<std::filesystem::path>> transcripts;
    for (const auto& project : folderEntries(projectsRoot)) {
        if (!fileFacts(project.path).isDirectory) continue;
        for (const auto& entry : folderEntries(project.path, true)) {
            if (fileExtension(entry.path) != "jsonl") continue;
            const std::string stem = unicode_text::lowercased(fileStem(entry.path));
            if (isUUIDText(stem) && fileFacts(entry.path).isRegular) transcripts[stem].push_back(entry.path);
        }
    }
    std::map<std::string, std::set<std::string>> aliases;
    if (desktopSessionsRoot) {
        for (const auto& file : regularFilesBelow(*desktopSessionsRoot, claudeDesktopFolderDepth)) {
            if (!file.name.starts_with("local_") || !file.name.ends_with(".json")) continue;
            const std::string desktopId = normalizeClaudeSessionId(file.name.substr(0, file.name.size() - 5));
            if (!isUUIDText(desktopId)) continue;
            const std::string target = peekClaudeDesktopHead(file.path).cliSessionId;
            // A desktop record without a Claude Code id stands for itself, so it can still lead to
            // a transcript of the same name. The set keeps differing targets apart when two
            // records share a desktop id.
            aliases[desktopId].insert(target.empty() ? desktopId : target);
        }
    }
    // Settled over both maps before matching: a key equal to the id in either one turns prefix
    // matching off for both.
    const bool exact = transcripts.contains(id) || aliases.contains(id);
    // A set, so that a transcript reached both by its own name and through a desktop record counts
    // once.
    std::set<std::string> candidates;
    for (const auto& [key, targets] : aliases) {
        if (keyMatches(key, id, exact)) candidates.insert(targets.begin(), targets.end());
    }
    for (const auto& [key, files] : transcripts) {
        if (keyMatches(key, id, exact)) candidates.insert(key);
    }
    if (candidates.size() != 1) return std::nullopt;
    const auto found = transcripts.find(*candidates.begin());
    // The one candidate may come from a desktop record that has no transcript under the projects
    // root.
    if (found == transcripts.end() || found->second.size() != 1) return std::nullopt;
    return found->second.front();
}

std::optional<std::filesystem::path> findCodexSessionFile(std::string_view sessionId,
                                                          const std::filesystem::path& sessionsRoot) {
    const auto id = acceptedId(sessionId);
    if (!id) return std::nullopt;
    for (const auto& file : listCodexJsonlFiles(sessionsRoot)) {
        if (unicode_text::lowercased(file.filename().string()).find(*id) != std::string::npos) return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> findCursorSessionFile(std::string_view sessionId,
                                                           const std::filesystem::path& projectsRoot) {
    const auto id = acceptedId(sessionId);
    if (!id) return std::nullopt;
    std::optional<std::filesystem::path> newest;
    SessionTime newestTime = distantPast();
    for (const auto& project : folderEntries(projectsRoot)) {
        if (isSkippedCursorFolder(project.name)) continue;
        // Every folder on the way is a real one: a linked project would lead out of the home.
        const auto folder = project.path / "agent-transcripts" / *id;
        if (!fileFacts(project.path).isDirectory || !fileFacts(folder.parent_path()).isDirectory ||
            !fileFacts(folder).isDirectory) {
            continue;
        }
        // The id must be the whole folder and file name here; a prefix finds nothing.
        const auto transcript = folder / (*id + ".jsonl");
        const FileFacts facts = fileFacts(transcript);
        if (!facts.isRegular) continue;
        // On equal times the project listed later wins.
        if (!newest || facts.modified >= newestTime) {
            newest = transcript;
            newestTime = facts.modified;
        }
    }
    return newest;
}
