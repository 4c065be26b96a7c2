/*
 * Names Claude sessions and builds their list rows from transcripts and the desktop app's index.
 * The helpers at the top turn a window of a transcript's text into a title record's title or a
 * first prompt's title; the public functions read those windows and settle which source wins. A
 * listing gathers dated candidates without opening them, then goes through them newest first,
 * reading a transcript's head only for a row that may still be kept, and lastly adds desktop
 * sessions that no transcript row stood for. Starred and other rows are kept apart until the end,
 * because the limit cuts only the others.
 */
#include "sessions/discovery/claude_sessions.h"
#include "records/record_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "sessions/rows/session_ids.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/listing_order.h"
#include "sessions/discovery/message_text.h"
#include "text/redaction.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/rows/row_labels.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// The last title record of a window's text.
std::optional<std::string> scanTitleRecords(std::string_view text) {
    std::optional<std::string> title;
    // A window without the word anywhere has no line holding it: most windows are never split.
    if (text.find("custom-title") == std::string_view::npos) return title;
    // The callback returns true throughout, so the walk reaches the last line and a later title
    // replaces an earlier one.
    forEachNonEmptyLine(text, [&title](std::string_view line) {
        // A cheap text test spares most lines the JSON parse. It proves nothing alone, since a
        // prompt may mention the word, so the record's type is checked after parsing.
        if (line.find("custom-title") == std::string_view::npos) return true;
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (!record.is_object() || stringMember(&record, "type") != "custom-title") return true;
        const auto customTitle = stringMember(&record, "customTitle");
        if (!customTitle) return true;
        const std::string trimmed = trimWhitespaceAndNewlines(*customTitle);
        // A blank title record is passed over and does not clear the title found before it.
        if (!trimmed.empty()) title = redactedTitle(trimmed, titleRecordMaxChars);
        return true;
    });
    return title;
}

// Counts bytes, and an id shorter than the limit comes back whole. The lookups that take a session
// id from outside count graphemes instead; the two agree for plain ASCII ids.
std::string shortId(const std::string& id) { return id.substr(0, std::min(id.size(), kShortSessionIdLength)); }

// The state fields are fixed, because the listing leaves out live sessions before it builds a row.
// The id is written as given: a transcript's row passes the short id, a desktop session's row its
// own key.
SessionRow claudeRow(const std::string& id, const std::string& title, const std::string& workspace, bool starred,
                     SessionTime created, SessionTime modified) {
    return {{"id", id},         {"provider", "claude"},         {"name", title},
            {"workspace", workspace}, {"state", "recent"},      {"status", "recent"},
            {"waitingFor", ""}, {"alive", false},               {"reachable", false},
            {"pinned", starred}, {"createdAt", isoString(created)}, {"updatedAt", isoString(modified)}};
}

// The title record of a transcript whose head is `head`: the tail's, for a file larger than the
// head window, else the head's.
std::optional<std::string> customTitleAround(const std::filesystem::path& transcript, const std::string& head) {
    const auto headTitle = scanTitleRecords(head);
    const std::int64_t size = fileFacts(transcript).size;
    // A file within the head window has been read whole already. In a larger one the tail holds
    // the newer records, so its title wins, while a tail that is unreadable or has no title record
    // leaves the head's title standing. At 300 KiB, the 64 KiB tail starts at 236 KiB and overlaps
    // the 256 KiB head.
    if (size > static_cast<std::int64_t>(titleWindowBytes)) {
        if (const auto tail = readTextTail(transcript, size, titleTailBytes)) {
            if (auto tailTitle = scanTitleRecords(*tail)) return tailTitle;
        }
    }
    return headTitle;
}

// The one-line title of a record that is a person's prompt (no tool result, no subagent's).
std::optional<std::string> firstUserTitleOf(const json& record) {
    if (!record.is_object() || stringMember(&record, "type") != "user") return std::nullopt;
    // A missing "isSidechain" is not equal to true, so a record without the member counts as the
    // person's own.
    if (record.contains("toolUseResult") || boolMember(&record, "isSidechain") == true) return std::nullopt;
    const json* message = objectMember(&record, "message");
    if (message == nullptr) return std::nullopt;
    const auto text = claudeMessageText(*message);
    if (!text || isAgentMarkerPrompt(*text)) return std::nullopt;
    if (std::string first = firstLineTitle(*text); !first.empty()) return first;
    return std::nullopt;
}

std::optional<std::string> firstUserTitleIn(const std::string& head) {
    std::optional<std::string> title;
    forEachNonEmptyLine(head, [&title](std::string_view line) {
        // Each line overwrites the title, and the walk stops at the first one that yields a value.
        // A line that is no JSON object yields none and is passed over.
        title = firstUserTitleOf(parseBoundedJSONOrDiscarded(line));
        return !title;
    });
    return title;
}

}  // namespace

std::optional<std::string> lastCustomTitle(const std::filesystem::path& transcript) {
    const auto head = readTextHead(transcript, titleWindowBytes);
    if (!head) return std::nullopt;
    return customTitleAround(transcript, *head);
}

std::optional<std::string> firstClaudeUserTitle(const std::filesystem::path& transcript) {
    const auto head = readTextHead(transcript, titleWindowBytes);
    if (!head) return std::nullopt;
    return firstUserTitleIn(*head);
}

// The full id is tried before the short one, so an exact entry wins over one filed under the first
// characters. The pointer leads into `index` and must not outlive it.
const ClaudeDesktopSession* claudeDesktopSessionOf(const ClaudeDesktopIndex& index, const std::string& id) {
    if (const auto found = index.find(id); found != index.end()) return &found->second;
    if (const auto found = index.find(shortId(id)); found != index.end()) return &found->second;
    return nullptr;
}

ClaudeSessionNaming claudeSessionNaming(const ClaudeTranscriptHead& head, const std::filesystem::path& projectFolder,
                                        const ClaudeDesktopSession* desktop, WalkBudget* budget) {
    ClaudeSessionNaming naming;
    // Where the session ran, as its transcript says; the folder it is filed under only encodes that.
    if (head.workingFolder) naming.workspace = workspaceLabel(*head.workingFolder);
    // Reading the folder name back can search the disk, so it is done only when the transcript
    // gave no usable label.
    if (naming.workspace.empty()) {
        std::function<bool()> timeLeft;
        if (budget != nullptr) timeLeft = [budget] { return budget->remainingSeconds() > 0; };
        FolderSearch search({}, std::move(timeLeft));
        naming.workspace = projectFolderLabel(projectFolder, search);
        if (search.cutForTime()) budget->noteCut("claude");
    }
    if (naming.workspace.empty() && desktop != nullptr) naming.workspace = workspaceLabel(desktop->cwd);
    if (desktop != nullptr) naming.title = trimWhitespaceAndNewlines(desktop->title);
    if (naming.title.empty() && head.title) naming.title = *head.title;
    // Needs the workspace settled above, since an untitled session is named after it.
    if (naming.title.empty()) naming.title = untitledClaudeSessionTitle(naming.workspace);
    return naming;
}

std::string untitledClaudeSessionTitle(const std::string& workspace) {
    return workspace.empty() ? sessionFallbackTitle("claude") : workspace;
}

ClaudeTranscriptHead claudeTranscriptHead(const std::filesystem::path& transcript) {
    ClaudeTranscriptHead facts;
    const auto head = readTextHead(transcript, titleWindowBytes);
    if (!head) return facts;
    // Set before the pass over the lines, so that a title record outranks the first prompt: the
    // pass fills the title only while it is empty.
    if (auto title = customTitleAround(transcript, *head); title && !title->empty()) facts.title = std::move(title);
    // One pass over the head's lines finds both the first prompt and the first working folder.
    forEachNonEmptyLine(*head, [&facts](std::string_view line) {
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (!record.is_object()) return true;
        const bool sidechain = boolMember(&record, "isSidechain") == true;
        if (!facts.workingFolder && !sidechain) {
            // A blank "cwd" does not settle the folder; a later record may still name it.
            if (auto cwd = stringMember(&record, "cwd"); cwd && !trimWhitespaceAndNewlines(*cwd).empty()) {
                facts.workingFolder = std::move(*cwd);
            }
        }
        if (!facts.title) facts.title = firstUserTitleOf(record);
        // Goes on until both facts are found. With the title already known from a title record,
        // the pass still runs until a record names the folder.
        return !facts.title || !facts.workingFolder;
    });
    return facts;
}

std::optional<std::string> claudeCustomTitle(const std::string& sessionId, const std::filesystem::path& projectsRoot,
                                             const FileExistsTest& fileExists) {
    // An id too short to fill the prefix would match too many transcripts by its few characters,
    // so it finds nothing.
    if (unicode_text::graphemeCount(sessionId) < kShortSessionIdLength) return std::nullopt;
    const std::string prefix = unicode_text::graphemePrefix(sessionId, kShortSessionIdLength);
    const FileExistsTest exists = fileExists ? fileExists : [](const std::filesystem::path& path) {
        return fileFacts(path).isRegular;
    };
    for (const auto& project : folderEntries(projectsRoot)) {
        if (!fileFacts(project.path).isDirectory) continue;
        for (const auto& entry : folderEntries(project.path, true)) {
            if (fileExtension(entry.path) != "jsonl" || !entry.name.starts_with(prefix) || !exists(entry.path)) continue;
            // A matching transcript without a title record does not end the search; the next match
            // is tried.
            if (auto title = lastCustomTitle(entry.path)) return title;
        }
    }
    return std::nullopt;
}

std::optional<std::string> claudeSidebarTitle(const std::string& sessionId, const std::filesystem::path& projectsRoot,
                                              const ClaudeDesktopIndex& desktopIndex) {
    // Only the desktop lookup uses the normalized id; the transcript searches below receive the id
    // as it was given.
    const std::string id = normalizeClaudeSessionId(sessionId);
    auto desktop = desktopIndex.find(id);
    if (desktop == desktopIndex.end()) desktop = desktopIndex.find(unicode_text::graphemePrefix(id, kShortSessionIdLength));
    if (desktop != desktopIndex.end() && !desktop->second.title.empty()) return desktop->second.title;
    if (auto title = claudeCustomTitle(sessionId, projectsRoot)) return title;
    if (const auto transcript = findClaudeSessionFile(sessionId, projectsRoot)) return firstClaudeUserTitle(*transcript);
    return std::nullopt;
}

std::vector<SessionRow> recentClaudeConversations(const std::filesystem::path& projectsRoot, SessionTime now,
                                                  const ClaudeListingOptions& options) {
    // An index handed in is used before one is loaded from the folder; with neither, the listing
    // rests on transcripts alone. The local copy keeps the pointers taken into it valid through
    // the loop.
    const ClaudeDesktopIndex desktopIndex = options.desktopIndex ? *options.desktopIndex
                                            : options.desktopSessionsRoot
                                                ? loadClaudeDesktopIndex(*options.desktopSessionsRoot)
                                                : ClaudeDesktopIndex{};
    std::vector<DatedRow> starred;
    std::vector<DatedRow> others;
    std::set<std::string> listed;
    auto isLive = [&](const std::string& id) {
        // Live ids may be full or short, so both forms are tested.
        return !id.empty() && (options.liveIds.contains(id) || options.liveIds.contains(shortId(id)));
    };
    // Every transcript the listing may keep, newest first (ties in folder order, as the final sort
    // keeps them), so that titles are read only while the row can still be kept.
    struct Candidate {
        std::string id;
        std::filesystem::path file;
        FileFacts facts;
        bool starred;
    };
    std::vector<Candidate> candidates;
    const UnlistedFolderNote unlisted{options.unread, "claude"};
    for (const auto& project : folderEntries(projectsRoot, false, unlisted)) {
        if (!isFolderEntry(project)) continue;
        for (const auto& [name, file, facts] : datedFolderEntries(project.path, isClaudeTranscriptName, unlisted)) {
            // Drops the six characters of ".jsonl", so "abc.jsonl" gives "abc". This relies on the
            // name filter passing only names with that ending.
            std::string id = name.substr(0, name.size() - 6);
            if (isLive(id)) continue;
            const bool isStarred = options.starredIds.contains(id);
            // Age is judged by the file's modification time, and a starred session is exempt from
            // it.
            if (!isStarred && secondsBetween(facts.modified, now) > options.maxAge) continue;
            candidates.push_back({std::move(id), file, facts, isStarred});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.facts.modified > b.facts.modified; });
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t othersLimit = static_cast<std::size_t>(std::max(0, options.limit));
    // Rows the budget left unread take their place among the others, so that what is counted as
    // skipped is only what the listing could have kept.
    std::size_t othersSkipped = 0;
    for (const Candidate& candidate : candidates) {
        const std::string& id = candidate.id;
        const FileFacts& facts = candidate.facts;
        const bool isStarred = candidate.starred;
        const ClaudeDesktopSession* desktop = claudeDesktopSessionOf(desktopIndex, id);
        // Past the newest `limit` others an unstarred row is cut anyway; one the desktop app also
        // lists is still weighed, since listing it keeps the desktop's own row out.
        if (!isStarred && desktop == nullptr && others.size() + othersSkipped >= othersLimit) continue;
        const bool desktopTitled = desktop != nullptr && !trimWhitespaceAndNewlines(desktop->title).empty();
        // A session titled by the desktop app is not held back by the budget, as its title does
        // not depend on the transcript.
        if (!desktopTitled && options.budget != nullptr && options.budget->skips("claude", candidate.file)) {
            if (!isStarred) ++othersSkipped;
            continue;
        }
        const auto [title, workspace] = claudeSessionNaming(claudeTranscriptHead(candidate.file), candidate.file.parent_path(), desktop,
                                                             options.budget);
        if (isKeepWarmSessionTitle(title)) continue;
        SessionRow row =
            claudeRow(shortId(id), title, workspace, isStarred, facts.created.value_or(facts.modified), facts.modified);
        // The full id is recorded along with both ids of the desktop session, so the loop below
        // recognizes the session under whichever one it checks.
        listed.insert(id);
        if (desktop != nullptr) {
            if (!desktop->id.empty()) listed.insert(desktop->id);
            if (!desktop->cliSessionId.empty()) listed.insert(desktop->cliSessionId);
        }
        (isStarred ? starred : others).push_back({facts.modified, std::move(row)});
    }
    for (const auto& [key, session] : desktopIndex) {
        // Takes a session only from the entry filed under its own id, so that an entry reaching it
        // by another key adds no second row.
        if (key != session.id) continue;
        if (listed.contains(key) || listed.contains(session.cliSessionId) || isLive(key)) continue;
        if (!session.cliSessionId.empty() && isLive(session.cliSessionId)) continue;
        const bool isStarred = options.starredIds.contains(key);
        // Here the age comes from the desktop session's own time, as no transcript's date is at
        // hand.
        if (!isStarred && secondsBetween(session.mtime, now) > options.maxAge) continue;
        const std::string title = session.title.empty() ? "Claude session" : session.title;
        if (isKeepWarmSessionTitle(title)) continue;
        listed.insert(key);
        (isStarred ? starred : others)
            .push_back({session.mtime, claudeRow(key, title, workspaceLabel(session.cwd), isStarred, session.created,
                                                 session.mtime)});
    }
    // The others may exceed the limit by now, since desktop sessions were added without counting,
    // so the final cut is made here.
    return markedThenNewest(std::move(starred), std::move(others), options.limit);
}
