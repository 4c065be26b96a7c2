#include "sessions/discovery/transcript_parsing.h"
#include "frame/record_file.h"

#include <nlohmann/json.hpp>

#include "frame/json_members.h"
#include "sessions/commands/peer_rows.h"
#include "sessions/discovery/message_text.h"
#include "sessions/discovery/redaction.h"
#include "sessions/discovery/transcript_lines.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

void appendTurn(ParsedTranscript& parsed, const std::string& role, const std::string& text, const json& record) {
    parsed.turns.push_back({{"id", std::to_string(parsed.turns.size() + 1)},
                            {"role", role},
                            {"text", redactSecrets(clipClaudeTurn(text))},
                            {"timestamp", stringMember(&record, "timestamp").value_or("")}});
}

std::string nonEmptyText(const json& object, std::string_view key) {
    return stringMember(&object, key).value_or("");
}

void visitClaudeRecord(ParsedTranscript& parsed, const json& record) {
    const std::string type = nonEmptyText(record, "type");
    if (const auto id = nonEmptyText(record, "sessionId"); !id.empty()) parsed.sessionId = id;
    if (type == "custom-title") {
        if (const auto title = nonEmptyText(record, "customTitle"); !title.empty()) {
            parsed.title = redactSecrets(title);
            return;
        }
    }
    if (boolMember(&record, "isSidechain") == true) {
        ++parsed.omittedSidechain;
        return;
    }
    if (parsed.cwd.empty()) parsed.cwd = nonEmptyText(record, "cwd");
    if (parsed.branch.empty()) parsed.branch = nonEmptyText(record, "gitBranch");
    if (type == "user" && record.contains("toolUseResult")) {
        ++parsed.omittedTools;
        return;
    }
    if (type == "user" || type == "assistant") {
        if (const json* message = objectMember(&record, "message")) {
            if (const auto text = claudeMessageText(*message)) {
                appendTurn(parsed, type, *text, record);
                return;
            }
        }
    }
    if (type == "assistant") ++parsed.omittedTools;
}

void visitCodexRecord(ParsedTranscript& parsed, const json& record) {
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
    appendTurn(parsed, turnRole, *text, record);
}

void visitCursorRecord(ParsedTranscript& parsed, const json& record) {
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
    const auto text = claudeMessageText(message);
    if (!text) return;
    if (role == "user") {
        if (const auto query = cursorUserTitle(*text, true)) {
            parsed.title = *query;
        } else if (parsed.title.empty()) {
            if (const auto plain = cursorUserTitle(*text, false)) parsed.title = *plain;
        }
    }
    appendTurn(parsed, role, *text, record);
}

// The records of a transcript, each line that is a JSON object in file order, fed to `visit`;
// Claude Code transcripts are read whole, the others in their head and tail windows.
ParsedTranscript parsedRecords(const std::filesystem::path& file, bool windowed,
                               void (*visit)(ParsedTranscript&, const json&)) {
    ParsedTranscript parsed;
    parsed.sessionId = file.stem().string();
    const LineBody body = [&](std::string_view line) {
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (record.is_object()) visit(parsed, record);
    };
    if (windowed) {
        forEachTranscriptLine(file, body);
    } else {
        forEachClaudeJsonlLine(file, std::nullopt, false, body);
    }
    return parsed;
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
    parsed.cwd = workspaceLabel(file.parent_path().parent_path().parent_path().filename().string());
    return parsed;
}

std::string clipClaudeTurn(const std::string& text) {
    if (unicode_text::graphemeCount(text) <= claudeTurnMaxChars) return text;
    return unicode_text::graphemePrefix(text, claudeTurnMaxChars) + "\n[truncated]";
}

std::vector<TranscriptTurn> claudeHistorySlice(const std::vector<TranscriptTurn>& turns, std::size_t limit) {
    if (turns.size() <= limit) return turns;
    return {turns.end() - static_cast<std::ptrdiff_t>(limit), turns.end()};
}
