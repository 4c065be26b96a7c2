/*
 * Finds the transcript of a freshly forked thread by recomputing fork references from local file
 * names. localForkSession picks the provider's folder, one of two listers turns file names into
 * candidate thread ids, and onlyThreadWithReference hashes them until the outcome is settled. Only
 * then is the one matching id looked up as a file, parsed and turned into a row.
 */
#include "sessions/commands/chat/local_fork_session.h"

#include <algorithm>
#include <vector>

#include "frame/helper_error.h"
#include "sessions/rows/row_labels.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/session_index.h"
#include "sessions/discovery/transcript_parsing.h"
#include "text/unicode_text.h"

namespace {

constexpr std::size_t kForkReferenceDigits = 32;
// The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
constexpr std::size_t kThreadIdLength = 36;

bool isForkReferenceShape(const std::string& reference) {
    return reference.size() == kForkReferenceDigits && std::all_of(reference.begin(), reference.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Every "<uuid>.jsonl" directly inside each project folder; one id in two folders counts twice.
std::vector<std::string> claudeThreadIds(const std::filesystem::path& projects) {
    std::vector<std::string> ids;
    for (const FolderEntry& project : folderEntries(projects)) {
        if (!fileFacts(project.path).isDirectory) continue;
        for (const FolderEntry& entry : folderEntries(project.path, true)) {
            if (fileExtension(entry.path) != "jsonl" || !fileFacts(entry.path).isRegular) continue;
            // Lower-cased as sessionChatIds does with a thread id from the command line, so that
            // both reach the digest in the same spelling.
            const std::string id = unicode_text::lowercased(fileStem(entry.path));
            if (isUUIDText(id)) ids.push_back(id);
        }
    }
    return ids;
}

// The thread id that ends each rollout's name.
std::vector<std::string> codexThreadIds(const std::filesystem::path& sessions) {
    std::vector<std::string> ids;
    for (const std::filesystem::path& rollout : listCodexJsonlFiles(sessions)) {
        const std::string stem = fileStem(rollout);
        // Without this check the unsigned subtraction below would wrap for a short name (20 - 36
        // becomes a huge offset) and substr would throw std::out_of_range.
        if (stem.size() < kThreadIdLength) continue;
        const std::string id = unicode_text::lowercased(stem.substr(stem.size() - kThreadIdLength));
        if (isUUIDText(id)) ids.push_back(id);
    }
    return ids;
}

std::optional<std::string> onlyThreadWithReference(const std::string& provider, const std::vector<std::string>& ids,
                                                   const std::string& reference) {
    std::optional<std::string> found;
    for (const std::string& id : ids) {
        if (sessionForkReference(provider, id) != reference) continue;
        // A second match ends the search with nothing, even when it is the same id again, so a
        // listed duplicate also counts as ambiguous.
        if (found) return std::nullopt;
        found = id;
    }
    return found;
}

}  // namespace

std::optional<nlohmann::json> localForkSession(const std::string& provider, const std::string& reference,
                                               const std::filesystem::path& home) {
    if ((provider != "claude" && provider != "codex") || !isForkReferenceShape(reference)) return std::nullopt;
    const bool claude = provider == "claude";
    const std::filesystem::path root = claude ? home / ".claude" / "projects" : home / ".codex" / "sessions";
    std::optional<std::string> id;
    try {
        id = onlyThreadWithReference(provider, claude ? claudeThreadIds(root) : codexThreadIds(root), reference);
    } catch (const HelperError&) {
        // Without the crypto library no reference can be told; the fork stands without its row.
        return std::nullopt;
    }
    if (!id) return std::nullopt;
    // The listers keep ids, not paths, so the file is searched for again under the same root. It
    // may have gone since the listing, which gives no row either.
    const std::optional<std::filesystem::path> file =
        claude ? findClaudeSessionFile(*id, root) : findCodexSessionFile(*id, root);
    if (!file) return std::nullopt;
    const ParsedTranscript transcript = claude ? parseClaudeTranscript(*file) : parseCodexTranscript(*file);
    const FileFacts facts = fileFacts(*file);
    // The two dates have separate fallbacks: distantPast stands in for a creation time that is not
    // known, and for the modification time when the file no longer exists.
    return nlohmann::json{
        {"id", *id},
        {"provider", provider},
        {"name", transcript.title.empty() ? "Forked session" : transcript.title},
        {"workspace", workspaceLabel(transcript.cwd)},
        {"state", "recent"},
        {"alive", false},
        {"createdAt", isoString(facts.created.value_or(distantPast()))},
        {"updatedAt", isoString(facts.exists ? facts.modified : distantPast())},
    };
}
