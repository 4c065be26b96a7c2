#include "sessions/discovery/transcript_parsing.h"
#include "records/record_file.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <iterator>
#include <optional>

#include "json/reply_members.h"
#include "sessions/rows/row_labels.h"
#include "sessions/discovery/claude_record_facts.h"
#include "sessions/discovery/kickstart_brief.h"
#include "sessions/discovery/message_text.h"
#include "text/redaction.h"
#include "sessions/discovery/transcript_lines.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

// Where a line lies in the file.
struct LinePlace {
    std::int64_t offset = 0;
    std::size_t length = 0;
};

// Where a turn's record lies in the file, so that only the turns a reply can use are read again,
// and where the turn before it does, whose end a credential of the turn may begin in.
struct TurnPlace {
    LinePlace line;
    std::optional<LinePlace> previous;
    // Its 1-based position among all the transcript's turns.
    std::size_t position = 0;
};

// A turn read again, its text as the transcript holds it.
struct ReadTurn {
    std::string role;
    std::string text;
    std::string timestamp;
};

// Every rendered turn of the kickstart brief holds at least its role line, one character of text
// and a blank line: the brief's budget never holds more turns than this many and the history's.
constexpr std::size_t kShortestBriefTurn = 12;
constexpr std::size_t kNewestTurnsPlaced = claudeHistoryTurnLimit + claudeKickstartMaxChars / kShortestBriefTurn + 1;

struct TranscriptReading {
    ParsedTranscript parsed;
    // The newest custom title, redacted once at the end.
    std::string claudeTitle;
    std::deque<TurnPlace> newest;
    std::optional<TurnPlace> opening;
    LinePlace line;
    std::optional<LinePlace> lastTurn;
    // Set while one kept turn is read again: its turn is written here and nothing is counted.
    std::optional<ReadTurn>* reread = nullptr;
};

using RecordVisitor = void (*)(TranscriptReading&, const json&);

// Counts a turn and notes where it lies; while a kept turn is read again, writes it instead.
void appendTurn(TranscriptReading& reading, const std::string& role, const std::string& text, const json& record) {
    if (reading.reread != nullptr) {
        *reading.reread = ReadTurn{role, text, stringMember(&record, "timestamp").value_or("")};
        return;
    }
    const TurnPlace place{reading.line, reading.lastTurn, ++reading.parsed.totalTurns};
    reading.lastTurn = reading.line;
    if (role == "user" && !reading.opening) reading.opening = place;
    reading.newest.push_back(place);
    if (reading.newest.size() > kNewestTurnsPlaced) reading.newest.pop_front();
}

std::string nonEmptyText(const json& object, std::string_view key) {
    return stringMember(&object, key).value_or("");
}

// `record` is the parsed line, or none when the facts came from the quick pass (which only counts).
void applyClaudeFacts(TranscriptReading& reading, const ClaudeRecordFacts& facts, const json* record) {
    ParsedTranscript& parsed = reading.parsed;
    const std::string& type = facts.type;
    if (!facts.sessionId.empty()) parsed.sessionId = facts.sessionId;
    if (type == "custom-title" && !facts.customTitle.empty()) {
        reading.claudeTitle = facts.customTitle;
        return;
    }
    if (facts.sidechain) {
        ++parsed.omittedSidechain;
        return;
    }
    if (parsed.cwd.empty()) parsed.cwd = facts.cwd;
    if (parsed.branch.empty()) parsed.branch = facts.gitBranch;
    if (type == "user" && facts.toolUseResult) {
        ++parsed.omittedTools;
        return;
    }
    if ((type == "user" || type == "assistant") && facts.prose) {
        const json* message = record != nullptr ? objectMember(record, "message") : nullptr;
        const auto text = message != nullptr ? claudeMessageText(*message) : std::nullopt;
        appendTurn(reading, type, text.value_or(""), record != nullptr ? *record : json());
        return;
    }
    if (type == "assistant") ++parsed.omittedTools;
}

void visitClaudeRecord(TranscriptReading& reading, const json& record) {
    applyClaudeFacts(reading, claudeRecordFacts(record), &record);
}

void visitCodexRecord(TranscriptReading& reading, const json& record) {
    ParsedTranscript& parsed = reading.parsed;
    const std::string type = nonEmptyText(record, "type");
    const json* payload = objectMember(&record, "payload");
    if (payload == nullptr) return;
    if (type == "session_meta") {
        if (const auto cwd = stringMember(payload, "cwd")) parsed.cwd = *cwd;
        if (const auto id = stringMember(payload, "id")) parsed.sessionId = *id;
        if (const json* git = objectMember(payload, "git")) {
            if (const auto branch = stringMember(git, "branch")) parsed.branch = *branch;
        }
        if (const auto nickname = nonEmptyText(*payload, "agent_nickname"); parsed.title.empty() && !nickname.empty()) {
            parsed.title = redactSecrets(nickname);
        }
        return;
    }
    if (type != "response_item") return;
    const std::string payloadType = nonEmptyText(*payload, "type");
    if (payloadType == "custom_tool_call" || payloadType == "custom_tool_call_output" || payloadType == "function_call") {
        ++parsed.omittedTools;
        return;
    }
    if (payloadType != "message") return;
    const std::string role = nonEmptyText(*payload, "role");
    if (role == "developer") return;
    const auto text = payloadText(*payload);
    if (!text || isWrapperPrompt(*text)) return;
    const std::string turnRole = role == "assistant" ? "assistant" : "user";
    if (parsed.title.empty() && turnRole == "user") parsed.title = firstLineTitle(*text);
    appendTurn(reading, turnRole, *text, record);
}

void visitCursorRecord(TranscriptReading& reading, const json& record) {
    ParsedTranscript& parsed = reading.parsed;
    const std::string role = nonEmptyText(record, "role");
    if (role != "user" && role != "assistant") return;
    const json* messagePointer = objectMember(&record, "message");
    const json message = messagePointer != nullptr ? *messagePointer : json::object();
    if (const json* content = anyMember(&message, "content"); content != nullptr && content->is_array()) {
        bool allObjects = true;
        bool toolUse = false;
        for (const auto& block : *content) {
            if (!block.is_object()) allObjects = false;
            else if (stringMember(&block, "type") == "tool_use") toolUse = true;
        }
        if (allObjects && toolUse) ++parsed.omittedTools;
    }
    const auto prose = claudeMessageProse(message);
    if (!prose) return;
    if (role == "user") {
        if (const auto query = cursorUserTitle(*prose, true)) {
            parsed.title = *query;
        } else if (parsed.title.empty()) {
            if (const auto plain = cursorUserTitle(*prose, false)) parsed.title = *plain;
        }
    }
    appendTurn(reading, role, prose->text, record);
}

// One line's record, each ill-formed UTF-8 sequence read as U+FFFD as the search reads it, so that
// one bad byte hides no turn the search finds.
json transcriptLineRecord(std::string_view line) {
    if (unicode_text::isValidUTF8(line)) return parseBoundedJSONOrDiscarded(line);
    return parseBoundedJSONOrDiscarded(unicode_text::validUTF8(line));
}

// One turn read again from its line; nothing when the file no longer holds it there.
std::optional<ReadTurn> rereadTurn(const std::filesystem::path& file, const LinePlace& place, RecordVisitor visit) {
    std::optional<ReadTurn> turn;
    TranscriptReading scratch;
    scratch.reread = &turn;
    // One byte more takes the line feed that ends the line.
    const ByteRange range{place.offset, place.offset + static_cast<std::int64_t>(place.length) + 1};
    const PlacedLineBody body = [&](std::string_view line, std::int64_t) {
        if (line.size() != place.length || turn) return;
        const auto record = transcriptLineRecord(line);
        if (record.is_object()) visit(scratch, record);
    };
    forEachPlacedJsonlLine(file, range, false, body, LineEncodingCheck::caller);
    return turn;
}

// The turns read again for the reply, each once: the newest are read newest first, so the turn
// before one is the next one asked for.
class TurnRereads {
public:
    TurnRereads(const std::filesystem::path& file, RecordVisitor visit) : file_(file), visit_(visit) {}

    std::optional<ReadTurn> at(const LinePlace& place) {
        if (!held_ || held_->offset != place.offset) {
            held_ = place;
            turn_ = rereadTurn(file_, place, visit_);
        }
        return turn_;
    }

    // The kept turn as the reply shows it: redacted as read after the end of the turn before it,
    // as the search reads the two joined, so that a credential split between them shows in
    // neither; then clipped.
    std::optional<TranscriptTurn> shown(const TurnPlace& place) {
        const std::optional<ReadTurn> turn = at(place.line);
        if (!turn) return std::nullopt;
        // Read last, it is held for the next turn asked for, the one before this.
        const std::optional<ReadTurn> before = place.previous ? at(*place.previous) : std::nullopt;
        const std::string_view end = before ? std::string_view(before->text) : std::string_view();
        return TranscriptTurn{{"id", std::to_string(place.position)},
                              {"role", turn->role},
                              {"text", clipClaudeTurn(redactedLeadAfter(end, turn->text, claudeTurnMaxChars))},
                              {"timestamp", turn->timestamp}};
    }

private:
    const std::filesystem::path& file_;
    RecordVisitor visit_;
    std::optional<LinePlace> held_;
    std::optional<ReadTurn> turn_;
};

// The newest turns that the history slice and the kickstart brief can use, clipped and redacted;
// the older ones were only counted.
void keepNewestTurns(TranscriptReading& reading, const std::filesystem::path& file, RecordVisitor visit) {
    TurnRereads rereads(file, visit);
    std::vector<TranscriptTurn> newestFirst;
    std::size_t briefLength = 0;
    for (auto place = reading.newest.rbegin(); place != reading.newest.rend(); ++place) {
        if (newestFirst.size() >= claudeHistoryTurnLimit && briefLength > claudeKickstartMaxChars) break;
        auto turn = rereads.shown(*place);
        if (!turn) continue;
        briefLength += kickstartTurnLength(*turn);
        if (reading.opening && place->position == reading.opening->position) reading.parsed.openingRequest = *turn;
        newestFirst.push_back(std::move(*turn));
    }
    reading.parsed.turns.assign(std::make_move_iterator(newestFirst.rbegin()), std::make_move_iterator(newestFirst.rend()));
    if (reading.opening && !reading.parsed.openingRequest) reading.parsed.openingRequest = rereads.shown(*reading.opening);
}

// The records of a transcript, each line that is a JSON object in file order, fed to `visit`; a
// line that is not UTF-8 is read repaired (`transcriptLineRecord`), in the first pass as when a
// kept turn is read again, so both find the same records and the kept turns keep their numbers.
// Claude Code transcripts (not `windowed`) are read whole, each line first through the quick pass
// of its facts, which declines a line that is not UTF-8; the others in their head and tail
// windows. Only the turns a reply can use are kept.
ParsedTranscript parsedRecords(const std::filesystem::path& file, bool windowed, RecordVisitor visit) {
    TranscriptReading reading;
    reading.parsed.sessionId = file.stem().string();
    ClaudeRecordFacts facts;
    const PlacedLineBody body = [&](std::string_view line, std::int64_t offset) {
        reading.line = {offset, line.size()};
        if (!windowed && scanClaudeRecordFacts(line, facts)) return applyClaudeFacts(reading, facts, nullptr);
        const auto record = transcriptLineRecord(line);
        if (record.is_object()) visit(reading, record);
    };
    if (windowed) {
        forEachPlacedTranscriptLine(file, body, agentSessionTailWindowBytes, LineEncodingCheck::caller);
    } else {
        forEachPlacedJsonlLine(file, std::nullopt, false, body, LineEncodingCheck::caller);
    }
    if (!reading.claudeTitle.empty()) reading.parsed.title = redactSecrets(reading.claudeTitle);
    keepNewestTurns(reading, file, visit);
    return std::move(reading.parsed);
}

}  // namespace

ParsedTranscript parseClaudeTranscript(const std::filesystem::path& file) {
    return parsedRecords(file, false, visitClaudeRecord);
}

ParsedTranscript parseCodexTranscript(const std::filesystem::path& file) {
    return parsedRecords(file, true, visitCodexRecord);
}

ParsedTranscript parseCursorTranscript(const std::filesystem::path& file) {
    ParsedTranscript parsed = parsedRecords(file, true, visitCursorRecord);
    // <project>/agent-transcripts/<id>/<id>.jsonl: the project folder names the workspace.
    parsed.cwd = projectFolderLabel(file.parent_path().parent_path().parent_path());
    return parsed;
}

std::string clipClaudeTurn(const std::string& text) {
    if (unicode_text::fitsCharacters(text, claudeTurnMaxChars)) return text;
    return unicode_text::graphemePrefix(text, claudeTurnMaxChars) + "\n[truncated]";
}

std::vector<TranscriptTurn> claudeHistorySlice(const std::vector<TranscriptTurn>& turns, std::size_t limit) {
    if (turns.size() <= limit) return turns;
    return {turns.end() - static_cast<std::ptrdiff_t>(limit), turns.end()};
}
