/*
 * Answers a request for one session by choosing the agent from the provider, finding that agent's
 * transcript on disk, parsing it and turning the result into a JSON reply. The parsed transcript
 * is the shared state: its title and folder are overwritten after parsing, and both the reply and
 * the copy text are then built from it, so those overwrites must come first. A missing session id
 * or transcript ends the work with a HelperError before anything is emitted.
 */
#include "sessions/commands/list/session_detail_command.h"

#include "frame/account_home.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/session_ids.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/kickstart_brief.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/transcript_parsing.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// Starts from an explicit array, so a session without turns is sent as [] and not as null.
nlohmann::json turnsJSON(const std::vector<TranscriptTurn>& turns) {
    nlohmann::json list = nlohmann::json::array();
    for (const TranscriptTurn& turn : turns) list.push_back(turn);
    return list;
}

// Codex and Cursor transcripts past the tail window are read as a head and a tail.
bool readAsWindows(const std::filesystem::path& file) {
    const FileFacts facts = fileFacts(file);
    // Strictly greater: a file of exactly agentSessionTailWindowBytes does not count as windowed.
    return facts.size > agentSessionTailWindowBytes;
}

// The title the session's row carries in the list, by the same rules: a Claude session by its
// desktop title, title record, first prompt or folder, a Codex thread by its name or first prompt.
std::string rowTitleOf(const std::string& provider, const std::filesystem::path& file, const ParsedTranscript& parsed,
                       const AgentFolders& folders) {
    if (provider == "codex") {
        // The id inside the transcript is preferred for looking up the thread's name; the file's
        // stem stands in when there is no meta or its id is empty.
        const auto meta = peekCodexMeta(file);
        const std::string id = meta && !meta->id.empty() ? meta->id : fileStem(file);
        return codexThreadTitle(loadCodexThreadNames(folders.codexSessions), id, meta ? meta->title : "");
    }
    if (provider == "cursor") return parsed.title.empty() ? sessionFallbackTitle(provider) : parsed.title;
    // Reached for every provider other than codex and cursor, matching the last branch of
    // claudeSessionDetail.
    const ClaudeDesktopIndex desktopIndex = loadClaudeDesktopIndex(folders.claudeDesktopSessions);
    const ClaudeDesktopSession* desktop = claudeDesktopSessionOf(desktopIndex, normalizeClaudeSessionId(fileStem(file)));
    return claudeSessionNaming(claudeTranscriptHead(file), file.parent_path(), desktop).title;
}

}  // namespace

nlohmann::json claudeSessionDetail(const std::filesystem::path& home, const Environment& environment,
                                   const CommandArguments& args) {
    // Trimmed before the check, so an id of blanks alone is refused like a missing one.
    const std::string sessionId = trimWhitespaceAndNewlines(args.option("--session").value_or(""));
    if (sessionId.empty()) throw HelperError("--session is required");
    // " Codex " becomes "codex" and so matches the comparisons below; a value that is neither
    // codex nor cursor is looked up as a Claude session.
    const std::string provider =
        unicode_text::lowercased(trimWhitespaceAndNewlines(args.option("--provider").value_or("claude")));

    const AgentFolders folders = agentFolders(home, environment);
    std::filesystem::path file;
    ParsedTranscript parsed;
    bool windowed = false;
    if (provider == "codex") {
        const auto found = findCodexSessionFile(sessionId, folders.codexSessions);
        if (!found) throw HelperError("No local Codex transcript for this session.");
        file = *found;
        windowed = readAsWindows(file);
        parsed = parseCodexTranscript(file);
    } else if (provider == "cursor") {
        const auto found = findCursorSessionFile(sessionId, folders.cursorProjects);
        if (!found) throw HelperError("No local Cursor transcript for this session.");
        file = *found;
        windowed = readAsWindows(file);
        parsed = parseCursorTranscript(file);
    } else {
        const auto found = findClaudeSessionFile(sessionId, folders.claudeProjects, folders.claudeDesktopSessions);
        if (!found) throw HelperError("No local transcript for this session.");
        file = *found;
        // No size check here: windowed stays false for Claude sessions.
        parsed = parseClaudeTranscript(file);
    }

    // The brief names the session as the row and the detail do, and shows the folder as the detail does.
    parsed.title = rowTitleOf(provider, file, parsed, folders);
    parsed.cwd = boundedWorkingFolder(parsed.cwd);
    // Only the reply's turns are cut to this slice; claudeKickstartCopy is handed the whole parsed
    // transcript.
    const std::vector<TranscriptTurn> newest = claudeHistorySlice(parsed.turns);
    // "truncated" compares the slice with totalTurns, not with parsed.turns, so turns the parser
    // counted but did not keep also set it: 200 turns sent of 500 counted gives true, even if the
    // parser kept just those 200. Each entry must stay a pair that begins with a string, or
    // nlohmann::json builds an array instead of an object.
    return {
        {"title", parsed.title},
        {"cwd", parsed.cwd},
        {"branch", parsed.branch},
        {"sessionId", parsed.sessionId},
        {"provider", provider},
        {"path", file.string()},
        {"turns", turnsJSON(newest)},
        {"totalTurns", parsed.totalTurns},
        {"omittedTools", parsed.omittedTools},
        {"omittedSidechain", parsed.omittedSidechain},
        {"truncated", newest.size() < parsed.totalTurns},
        {"windowed", windowed},
        {"copyText", claudeKickstartCopy(parsed, provider)},
    };
}

void emitClaudeSessionDetail(const KivControlHelper& helper, const CommandArguments& args) {
    // The details are complete before emit runs, so a HelperError thrown while building them
    // leaves here without "Session ready" having been sent.
    const nlohmann::json details = claudeSessionDetail(accountHomeFolder(helper.environment()), helper.environment(), args);
    helper.emit(true, "Session ready", details);
}
