#include "sessions/discovery/cursor_sessions.h"
#include "records/record_file.h"

#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/listing_order.h"
#include "sessions/discovery/message_text.h"
#include "sessions/rows/row_labels.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

constexpr const char* kEmptyWindow = "empty-window";

// The prose of the user lines of a window, in order. A JSON text holds a quote only around a
// string, so a line without "user" in quotes has no user role and is passed over unparsed: most
// of a chat's lines are the agent's, and often long.
std::vector<MessageProse> userTexts(const std::optional<std::string>& window) {
    std::vector<MessageProse> texts;
    if (!window) return texts;
    for (const auto& line : nonEmptyLines(*window)) {
        if (line.find("\"user\"") == std::string::npos) continue;
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (!record.is_object() || stringMember(&record, "role") != "user") continue;
        const json* message = objectMember(&record, "message");
        if (message == nullptr) continue;
        if (auto prose = claudeMessageProse(*message)) texts.push_back(std::move(*prose));
    }
    return texts;
}

bool replacesHeld(const DatedRow& held, const DatedRow& candidate) {
    const bool heldEmpty = held.row["workspace"] == kEmptyWindow;
    const bool candidateEmpty = candidate.row["workspace"] == kEmptyWindow;
    if (candidateEmpty && !heldEmpty) return false;
    if (!candidateEmpty && heldEmpty) return true;
    return candidate.modified >= held.modified;
}

std::optional<std::string> newestQueryTitle(const std::vector<MessageProse>& texts) {
    std::optional<std::string> title;
    for (const auto& text : texts) {
        if (auto query = cursorUserTitle(text, true)) title = std::move(query);
    }
    return title;
}

std::optional<std::string> firstPromptTitle(const std::vector<MessageProse>& texts) {
    std::optional<std::string> fallback;
    for (const auto& text : texts) {
        if (auto query = cursorUserTitle(text, true)) return query;
        if (!fallback) fallback = cursorUserTitle(text, false);
    }
    return fallback;
}

}  // namespace

std::optional<std::string> lastCursorUserTitle(const std::filesystem::path& transcript) {
    return newestQueryTitle(userTexts(readTextTail(transcript, fileFacts(transcript).size, titleWindowBytes)));
}

std::optional<std::string> firstCursorUserTitle(const std::filesystem::path& transcript) {
    return firstPromptTitle(userTexts(readTextHead(transcript, titleWindowBytes)));
}

std::optional<std::string> cursorTranscriptTitle(const std::filesystem::path& transcript, std::int64_t size) {
    const std::vector<MessageProse> tail = userTexts(readTextTail(transcript, size, titleWindowBytes));
    if (auto newest = newestQueryTitle(tail)) return newest;
    // The head is read only when the tail gives no title, and not at all where the tail began at
    // the file's start: that read was the head's.
    if (size < static_cast<std::int64_t>(titleWindowBytes)) return firstPromptTitle(tail);
    return firstCursorUserTitle(transcript);
}

std::vector<SessionRow> recentCursorConversations(const std::filesystem::path& projectsRoot, SessionTime now,
                                                  const CursorListingOptions& options) {
    std::vector<std::string> order;
    std::map<std::string, DatedRow> held;
    const UnlistedFolderNote unlisted{options.unread, "cursor"};
    const auto isPinned = [&options](std::string_view id) {
        return options.pinnedIds.contains(unicode_text::lowercased(id));
    };
    for (const auto& project : folderEntries(projectsRoot, false, unlisted)) {
        if (!isFolderEntry(project)) continue;
        if (project.name.find("var-folders") != std::string::npos || project.name.find("private-var") != std::string::npos) {
            continue;
        }
        // Of the empty window only the pinned sessions are listed, and the others are never looked at.
        const bool emptyWindow = project.name == kEmptyWindow;
        const auto isListed = [&](std::string_view id) { return id != "subagents" && (!emptyWindow || isPinned(id)); };
        const auto transcripts = project.path / "agent-transcripts";
        for (const auto& [id, file, facts] : datedNamesakeFiles(transcripts, ".jsonl", isListed, unlisted)) {
            const bool pinned = isPinned(id);
            if (!facts.isRegular) continue;
            if (!pinned && facts.size > agentSessionMaxFileBytes) continue;
            if (!pinned && secondsBetween(facts.modified, now) > options.maxAge) continue;
            const std::filesystem::path transcript(file);
            std::string title;
            if (const auto name = options.composerNames.find(id); name != options.composerNames.end()) {
                title = name->second;
            } else {
                // A transcript is not opened for its title once the budget is spent.
                if (options.budget != nullptr && options.budget->skips("cursor", transcript)) continue;
                title = cursorTranscriptTitle(transcript, facts.size).value_or(sessionFallbackTitle("cursor"));
            }
            if (isKeepWarmSessionTitle(title)) continue;
            const auto activity = options.composerActivity.find(id);
            const CursorComposerActivity stamps =
                activity != options.composerActivity.end() ? activity->second : CursorComposerActivity{};
            const WorkingState working =
                cursorWorkingState(facts.modified, now, stamps.lastUpdated, stamps.checkpoint, stamps.unfinished);
            DatedRow candidate{facts.modified,
                               {{"id", id},
                                {"provider", "cursor"},
                                {"name", title},
                                {"workspace", projectFolderLabel(project.path)},
                                {"state", working.state},
                                {"status", "recent"},
                                {"waitingFor", ""},
                                {"alive", working.alive},
                                {"reachable", false},
                                {"pinned", pinned},
                                {"createdAt", isoString(facts.created.value_or(facts.modified))},
                                {"updatedAt", isoString(facts.modified)}}};
            const auto existing = held.find(id);
            if (existing == held.end()) {
                order.push_back(id);
                held.emplace(id, std::move(candidate));
            } else if (replacesHeld(existing->second, candidate)) {
                existing->second = std::move(candidate);
            }
        }
    }
    std::vector<DatedRow> pinned;
    std::vector<DatedRow> others;
    for (const auto& id : order) {
        auto& dated = held.at(id);
        (dated.row["pinned"] == true ? pinned : others).push_back(std::move(dated));
    }
    return markedThenNewest(std::move(pinned), std::move(others), options.limit);
}
