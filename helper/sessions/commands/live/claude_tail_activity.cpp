/*
 * Works out from the ends of transcript files whether a Claude session is busy, waits on its user
 * or has a subagent still at work. claudeSessionActivity finds the one transcript for an id, reads
 * its newest turn, does the same for each recently written subagent file and merges the times.
 * Lines are held in file order but walked from last to first, so the first usable conversation
 * record met decides the turn. If a tail holds no such record, claudeTranscriptTurn rereads a
 * larger one up to a limit. Unusable lines are passed over and do not end the search.
 */
#include "sessions/commands/live/claude_tail_activity.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "files/tail_lines.h"
#include "sessions/rows/session_ids.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_sessions.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::array<std::string_view, 2> kClaudeWaitingTools{"AskUserQuestion", "ExitPlanMode"};
// These are matched only at the start of a trimmed text, so a prompt that mentions such a tag
// further on still counts as a prompt.
constexpr std::array<std::string_view, 8> kClaudeLocalCommandPrefixes{
    "<command-name>",        "<command-message>", "<local-command-stdout>", "<local-command-stderr>",
    "<local-command-caveat>", "<bash-input>",      "<bash-stdout>",          "<bash-stderr>"};
constexpr std::string_view kInterruptPrefix = "[Request interrupted by user";

// Refuses JSON that is not an object, so callers can look up members straight away and treat
// nothing as "skip this line".
std::optional<nlohmann::json> parsedRecord(const std::string& line) {
    auto record = parseBoundedJSON(line);
    if (!record || !record->is_object()) return std::nullopt;
    return record;
}

// A user or assistant record that is no meta record and carries a readable time.
std::optional<SessionTime> conversationTime(const nlohmann::json& record) {
    const auto type = stringMember(&record, "type");
    if (type != "user" && type != "assistant") return std::nullopt;
    if (boolMember(&record, "isMeta") == true) return std::nullopt;
    const auto timestamp = stringMember(&record, "timestamp");
    return timestamp ? parseISODate(*timestamp) : std::nullopt;
}

// Returns a reference into the record itself, or to a shared empty object when there is no
// message. The record must therefore outlive the result.
const nlohmann::json& messageOf(const nlohmann::json& record) {
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* message = objectMember(&record, "message");
    return message != nullptr ? *message : empty;
}

// Gives null for plain text content, which can hold neither tool calls nor tool results.
const nlohmann::json* contentBlocks(const nlohmann::json& message) {
    const nlohmann::json* content = anyMember(&message, "content");
    return content != nullptr && content->is_array() ? content : nullptr;
}

// One matching text is enough, even if the message has others. claudeTurnFromTail negates the
// result to decide whether a user record leaves the turn open.
bool endsTheTurn(const nlohmann::json& userMessage) {
    for (const std::string& raw : claudeMessageTexts(userMessage)) {
        const std::string text = trimWhitespaceAndNewlines(raw);
        if (text.starts_with(kInterruptPrefix)) return true;
        for (std::string_view prefix : kClaudeLocalCommandPrefixes) {
            if (text.starts_with(prefix)) return true;
        }
    }
    return false;
}

// The tool calls of one assistant message still waiting for their results.
struct PendingToolCalls {
    // Tool name by call id. The ids order the map, so the names come out in id order, not in call
    // order.
    std::map<std::string, std::string> byId;
    std::vector<std::string> unnamedIds;
    // Kept apart from the calls because the walk runs backwards and meets a result before the call
    // it answers. Only pendingNames, run after the walk, can compare the two.
    std::set<std::string> answered;

    void addCalls(const nlohmann::json& message) {
        const nlohmann::json* blocks = contentBlocks(message);
        if (blocks == nullptr) return;
        for (const auto& block : *blocks) {
            if (stringMember(&block, "type") != "tool_use") continue;
            const std::string name = stringMember(&block, "name").value_or("");
            // A call without an id can never be answered: it stays pending.
            const std::string id = stringMember(&block, "id").value_or("#unanswerable-" + std::to_string(byId.size()));
            // The first entry for an id stays, so the same call met again in another record is not
            // counted twice.
            byId.emplace(id, name);
        }
    }
    // False when the record holds no tool result: it is a prompt, which no call of the message follows.
    bool addResults(const nlohmann::json& message) {
        const nlohmann::json* blocks = contentBlocks(message);
        bool any = false;
        if (blocks == nullptr) return false;
        for (const auto& block : *blocks) {
            if (stringMember(&block, "type") != "tool_result") continue;
            any = true;
            // A result without an id still marks the record as a tool result, so the walk goes on,
            // but it answers no call.
            if (auto id = stringMember(&block, "tool_use_id")) answered.insert(*id);
        }
        return any;
    }
    std::vector<std::string> pendingNames() const {
        std::vector<std::string> names;
        for (const auto& [id, name] : byId) {
            if (!answered.contains(id)) names.push_back(name);
        }
        return names;
    }
};

// Reads the assistant message of the newest record (every record sharing its message id) and the
// tool results after it, walking back from `newest`.
ClaudeTurn assistantTurn(const std::vector<std::string>& lines, size_t newest, const nlohmann::json& record,
                         SessionTime at) {
    const auto messageId = stringMember(&messageOf(record), "id");
    PendingToolCalls calls;
    calls.addCalls(messageOf(record));
    for (size_t index = newest; index-- > 0;) {
        const auto older = parsedRecord(lines[index]);
        if (!older || boolMember(&*older, "isMeta") == true) continue;
        const auto type = stringMember(&*older, "type");
        const nlohmann::json& message = messageOf(*older);
        if (type == "assistant") {
            // An assistant record with another id belongs to an earlier message and ends the walk.
            // If the newest message has no id, no older record can be tied to it, so only its own
            // calls count.
            if (!messageId || stringMember(&message, "id") != messageId) break;
            calls.addCalls(message);
        } else if (type == "user") {
            if (!calls.addResults(message)) break;
        }
    }
    // The time is that of the newest record, however far back the walk went. The title is left for
    // claudeTranscriptTurn to fill in.
    ClaudeTurn turn{at, false, false, std::nullopt};
    for (const std::string& name : calls.pendingNames()) {
        turn.inFlight = true;
        if (std::find(kClaudeWaitingTools.begin(), kClaudeWaitingTools.end(), name) != kClaudeWaitingTools.end()) {
            turn.waitingOnUser = true;
        }
    }
    return turn;
}

}  // namespace

std::vector<std::string> claudeTailLines(int descriptor, std::int64_t start, std::int64_t end) {
    std::vector<std::string> lines;
    // Each piece is copied into its own string, so the lines do not depend on the reader's buffer.
    forEachTailLine(descriptor, start, end, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Plain string content gives one text and a list gives the text of each block that has one.
// Missing content or any other kind gives none.
std::vector<std::string> claudeMessageTexts(const nlohmann::json& message) {
    const nlohmann::json* content = anyMember(&message, "content");
    if (content == nullptr) return {};
    if (content->is_string()) return {content->get<std::string>()};
    std::vector<std::string> texts;
    if (!content->is_array()) return texts;
    for (const auto& block : *content) {
        if (auto text = stringMember(&block, "text")) texts.push_back(*text);
    }
    return texts;
}

std::optional<std::string> claudeLastToolName(const nlohmann::json& message) {
    const nlohmann::json* blocks = contentBlocks(message);
    if (blocks == nullptr) return std::nullopt;
    for (auto block = blocks->rbegin(); block != blocks->rend(); ++block) {
        // The last tool call decides even when it has no name: the result is then nothing, not the
        // name of an earlier call.
        if (stringMember(&*block, "type") == "tool_use") return stringMember(&*block, "name");
    }
    return std::nullopt;
}

std::optional<ClaudeTurn> claudeTurnFromTail(const std::vector<std::string>& lines) {
    for (size_t index = lines.size(); index-- > 0;) {
        // Most bookkeeping records are passed over without being parsed.
        if (lines[index].find("user") == std::string::npos && lines[index].find("assistant") == std::string::npos) {
            continue;
        }
        const auto record = parsedRecord(lines[index]);
        if (!record) continue;
        const auto at = conversationTime(*record);
        if (!at) continue;
        if (stringMember(&*record, "type") == "assistant") return assistantTurn(lines, index, *record, *at);
        // Tool results are user records too, so a turn whose newest record is a result is still
        // open: the assistant has yet to go on from it.
        return ClaudeTurn{*at, !endsTheTurn(messageOf(*record)), false, std::nullopt};
    }
    return std::nullopt;
}

std::optional<std::string> claudeCustomTitleFromLines(const std::vector<std::string>& lines) {
    for (size_t index = lines.size(); index-- > 0;) {
        if (lines[index].find("custom-title") == std::string::npos) continue;
        const auto record = parsedRecord(lines[index]);
        // The words can also occur inside an ordinary message, so the type is checked after
        // parsing. A blank title does not end the search, and an older one may still be used.
        if (!record || stringMember(&*record, "type") != "custom-title") continue;
        const std::string title = trimWhitespaceAndNewlines(stringMember(&*record, "customTitle").value_or(""));
        if (!title.empty()) return redactedTitle(title, titleRecordMaxChars);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> claudeTranscriptURL(std::string_view sessionId,
                                                         const std::filesystem::path& projectsRoot) {
    const std::string id = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(sessionId)));
    if (!isSessionIdPrefixShape(id)) return std::nullopt;
    const bool fullId = isUUIDText(id);
    std::set<std::string> matchedNames;
    std::optional<std::filesystem::path> best;
    SessionTime bestModified = distantPast();
    auto consider = [&](const std::filesystem::path& candidate) {
        const FileFacts facts = fileFacts(candidate);
        if (!facts.isRegular) return;
        // Names go into a set without their folder, so copies of one session in two project
        // folders count once and the most recently modified copy is returned.
        matchedNames.insert(unicode_text::lowercased(fileStem(candidate)));
        if (!best || facts.modified > bestModified) {
            best = candidate;
            bestModified = facts.modified;
        }
    };
    for (const auto& project : folderEntries(projectsRoot)) {
        if (!fileFacts(project.path).isDirectory) continue;
        if (fullId) {
            // A full id fixes the file name, so the path is formed directly and the project folder
            // need not be listed.
            consider(project.path / (id + ".jsonl"));
            continue;
        }
        for (const auto& entry : folderEntries(project.path)) {
            if (fileExtension(entry.path) == "jsonl" && unicode_text::lowercased(entry.name).starts_with(id)) {
                consider(entry.path);
            }
        }
    }
    // Two different names make a prefix ambiguous, and no name means nothing was found; both give
    // nothing instead of a guess.
    if (matchedNames.size() != 1) return std::nullopt;
    return best;
}

std::optional<ClaudeTurn> claudeTranscriptTurn(const std::filesystem::path& transcript, std::int64_t initialBytes,
                                               std::int64_t maxBytes) {
    const OpenTailFile file(transcript);
    // The size is read once, so every window ends at the same offset even if the session goes on
    // writing meanwhile.
    const std::int64_t size = file.size();
    if (size <= 0) return std::nullopt;
    // At least one byte, because a window of zero would stay zero however often it is multiplied.
    std::int64_t window = std::max<std::int64_t>(1, initialBytes);
    for (;;) {
        const std::int64_t read = std::min(window, maxBytes);
        // With the default limits the reads are 262144, 1048576, 4194304 and 16777216 bytes, so
        // four at most. A file of 300000 bytes is first read from offset 37856 and then from 0.
        const std::int64_t start = std::max<std::int64_t>(0, size - read);
        const auto lines = claudeTailLines(file.descriptor(), start, size);
        if (auto turn = claudeTurnFromTail(lines)) {
            // The title comes from the same window as the turn, so an older one can be missed
            // here; claudeSessionActivity then turns to lastCustomTitle.
            turn->title = claudeCustomTitleFromLines(lines);
            return turn;
        }
        // Stops when the window already reached the start of the file or the byte limit, since
        // another read could show nothing more.
        if (start == 0 || read >= maxBytes) return std::nullopt;
        window *= kTranscriptTailWidening;
    }
}

std::optional<ClaudeSessionActivity> claudeSessionActivity(std::string_view sessionId,
                                                           const std::filesystem::path& projectsRoot, SessionTime now) {
    const auto transcript = claudeTranscriptURL(sessionId, projectsRoot);
    if (!transcript) return std::nullopt;
    const std::string stem = fileStem(*transcript);
    // No turn here does not end the work: a subagent's turn alone is enough for a result.
    const auto turn = claudeTranscriptTurn(*transcript);

    std::optional<SessionTime> newestSubagent;
    std::optional<SessionTime> newestSubagentInFlight;
    // Subagent transcripts lie in a folder beside the parent's file, named after its stem. The
    // stem keeps its letter case here and is lowercased only for the reported id.
    for (const auto& entry : folderEntries(transcript->parent_path() / stem / "subagents")) {
        if (fileExtension(entry.path) != "jsonl") continue;
        const FileFacts facts = fileFacts(entry.path);
        // Only subagents written lately are opened.
        if (!facts.isRegular || secondsBetween(facts.modified, now) > petUnfinishedMaxAge) continue;
        const auto subagentTurn = claudeTranscriptTurn(entry.path);
        if (!subagentTurn) continue;
        // The fallback value makes the first turn compare with itself, so an empty start needs no
        // branch of its own.
        newestSubagent = std::max(newestSubagent.value_or(subagentTurn->at), subagentTurn->at);
        if (subagentTurn->inFlight) {
            // Tracked separately so that a finished subagent cannot hide one still at work. If one
            // ended at 10:05 and another is open since 10:02, the last activity is 10:05 and the
            // in-flight time is 10:02.
            newestSubagentInFlight = std::max(newestSubagentInFlight.value_or(subagentTurn->at), subagentTurn->at);
        }
    }

    std::optional<SessionTime> last = turn ? std::optional(turn->at) : std::nullopt;
    if (newestSubagent) last = std::max(last.value_or(*newestSubagent), *newestSubagent);
    if (!last) return std::nullopt;

    ClaudeSessionActivity activity;
    activity.sessionId = unicode_text::lowercased(stem);
    activity.lastActivityAt = *last;
    // This flag and the next describe the parent turn alone. An open subagent shows only through
    // subagentInFlightAt, so a caller must look at both.
    activity.inFlight = turn && turn->inFlight;
    activity.waitingOnUser = turn && turn->waitingOnUser;
    activity.subagentInFlightAt = newestSubagentInFlight;
    activity.title = turn && turn->title ? turn->title : lastCustomTitle(*transcript);
    return activity;
}
