#include "sessions/discovery/kickstart_brief.h"

#include <algorithm>

#include "text/unicode_text.h"

namespace {

std::string providerLabel(const std::string& provider) {
    if (provider == "codex") return "Codex";
    if (provider == "cursor") return "Cursor";
    return "Claude Code";
}

std::string orUnknown(const std::string& text) { return text.empty() ? "(unknown)" : text; }

std::string turnText(const TranscriptTurn& turn) {
    const auto text = turn.find("text");
    return text == turn.end() ? "" : text->second;
}

bool isUserTurn(const TranscriptTurn& turn) {
    const auto role = turn.find("role");
    return role != turn.end() && role->second == "user";
}

std::string rendered(const TranscriptTurn& turn) {
    return std::string("**") + (isUserTurn(turn) ? "You" : "Assistant") + "**\n\n" + turnText(turn) + "\n\n";
}

std::string headBlock(const ParsedTranscript& source, const std::string& provider) {
    const std::string label = providerLabel(provider);
    std::string head = "# Kickstart: " + (source.title.empty() ? label + " session" : source.title) +
                       "\n\nRead-only export of a " + label + " session. Continue this work here. Do not look for " +
                       label + " jsonl or session IDs to resume.\n\n- Workspace: " + orUnknown(source.cwd) +
                       "\n- Branch: " + orUnknown(source.branch) + "\n- Session: " + orUnknown(source.sessionId);
    if (source.omittedTools > 0) head += "\n- Tool calls omitted: " + std::to_string(source.omittedTools);
    return head + "\n\n";
}

}  // namespace

std::size_t kickstartTurnLength(const TranscriptTurn& turn) { return unicode_text::graphemeCount(rendered(turn)); }

std::string claudeKickstartCopy(const ParsedTranscript& source, const std::string& provider, std::size_t maxChars) {
    const std::string head = headBlock(source, provider);
    // The newest turns that fit the budget; the newest one always.
    std::size_t used = unicode_text::graphemeCount(head);
    std::vector<const TranscriptTurn*> selected;
    for (auto turn = source.turns.rbegin(); turn != source.turns.rend(); ++turn) {
        const std::size_t length = kickstartTurnLength(*turn);
        if (used + length > maxChars && !selected.empty()) break;
        selected.push_back(&*turn);
        used += length;
    }
    std::reverse(selected.begin(), selected.end());

    // A transcript built by hand carries its opening request only among its turns.
    const auto request = std::find_if(source.turns.begin(), source.turns.end(), isUserTurn);
    const TranscriptTurn* opening = source.openingRequest ? &*source.openingRequest
                                    : request == source.turns.end() ? nullptr
                                                                    : &*request;
    if (opening != nullptr && (selected.empty() || turnText(*selected.front()) != turnText(*opening))) {
        selected.insert(selected.begin(), opening);
    }
    const std::size_t total = std::max(source.totalTurns, source.turns.size());
    const auto omitted = static_cast<long long>(total) - static_cast<long long>(selected.size());

    std::string body = head;
    if (opening != nullptr) {
        body += "## Original request\n\n" + turnText(*opening) + "\n\n## Conversation\n\n";
    } else {
        body += "## Conversation\n\n";
    }
    if (omitted > 0) body += "[Older assistant turns omitted to fit the clipboard. Original request kept.]\n\n";
    for (const auto* turn : selected) {
        if (opening != nullptr && turnText(*turn) == turnText(*opening) &&
            body.find("## Original request") != std::string::npos) {
            continue;
        }
        body += rendered(*turn);
    }
    if (!unicode_text::fitsCharacters(body, maxChars)) body = unicode_text::graphemePrefix(body, maxChars) + "\n[truncated]\n";
    return body;
}
