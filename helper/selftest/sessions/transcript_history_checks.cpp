// A transcript as a history and a copy brief: only user and assistant prose become turns, tool
// calls and subagent lines are counted and left out, token shapes are redacted before anything is
// kept, the brief carries the workspace, branch and prose and nothing left out; project folder
// names collapse to the repository name; and a Codex rollout reads the same way.

#include <chrono>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "selftest/fixtures/session_title_folder.h"
#include "sessions/rows/row_labels.h"
#include "sessions/discovery/kickstart_brief.h"
#include "sessions/discovery/transcript_parsing.h"

namespace {

// Writes a transcript in each of two formats, parses it, and checks what was kept, what was
// counted and what was left out. The first parse result also feeds the copy brief, so the brief is
// checked against the same planted words as the history. Each planted word sits in one kind of
// record, which means a word that turns up in the wrong place shows which rule let it through.
// Between the two formats, the folder labels are checked without any files.
std::string transcriptHistoryFirstText(const ParsedTranscript& history) {
    if (history.turns.empty()) return "";
    const auto found = history.turns.front().find("text");
    return found == history.turns.front().end() ? "" : found->second;
}

// Tells a first turn without text from one whose text is empty, a difference that the helper above
// flattens into an empty string.
bool transcriptHistoryHasFirstText(const ParsedTranscript& history) {
    return !history.turns.empty() && history.turns.front().count("text") > 0;
}

}  // namespace

void transcriptHistoryAndCopyBriefChecks(SelfTestRun& run) {
    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    const std::filesystem::path historyFile = titleFolder / "proj" / "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl";
    // Six records: a title, a prompt holding a token, an assistant record with only thinking and a
    // tool call, a tool result, an assistant answer, and a sidechain prompt. Only the second and
    // the fifth may become turns. The first piece is wrapped in std::string because two plain
    // literals cannot be joined with +.
    selfTestWriteFile(historyFile, std::string(R"({"type":"custom-title","customTitle":"Fireflies meeting sync"})") + "\n" +
                                       R"({"type":"user","cwd":"/repo","gitBranch":"main","sessionId":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","message":{"role":"user","content":"Sync Fireflies KIV_API_TOKEN=hidden-badge-datum"}})" "\n"
                                       R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"thinking","thinking":"hide"},{"type":"tool_use","name":"Bash","input":{"command":"cat ~/.kiv-glasses/.env"}}]}})" "\n"
                                       R"({"type":"user","toolUseResult":{"stdout":"MUFFLE"},"message":{"role":"user","content":[{"type":"tool_result","content":"MUFFLE"}]}})" "\n"
                                       R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"Synced the meeting."}]}})" "\n"
                                       R"({"type":"user","isSidechain":true,"message":{"role":"user","content":"sidekick hushed"}})" "\n");
    const ParsedTranscript history = parseClaudeTranscript(historyFile);
    {
        const std::string message = "history keeps user and assistant prose only";
        // The tool result has the role "user" and the tool call the role "assistant", so a parser
        // that went by role alone would give more than 2.
        run.expect([&] { return history.turns.size() == 2; }, message);
    }
    {
        const std::string message = "tool calls are counted as omitted";
        // Any positive count will do, so the check does not depend on whether a call and its
        // result are counted once or twice.
        run.expect([&] { return history.omittedTools > 0; }, message);
    }
    {
        const std::string message = "subagent sidechains are omitted";
        // Only the last record is marked "isSidechain", so the count is exact.
        run.expect([&] { return history.omittedSidechain == 1; }, message);
    }
    {
        const std::string message = "token shapes are redacted in history";
        run.expect(
            [&] {
                // The marker must be in the first turn's text, which shows that the prompt was
                // kept with the token replaced and not dropped whole.
                return transcriptHistoryHasFirstText(history) &&
                       transcriptHistoryFirstText(history).find("[redacted]") != std::string::npos;
            },
            message);
    }
    {
        const std::string message = "raw tokens never reach history";
        // Empty text would also satisfy this search, and the check above rules that out by
        // requiring the marker in the same text.
        run.expect([&] { return transcriptHistoryFirstText(history).find("hidden-badge-datum") == std::string::npos; },
                   message);
    }

    // The brief is made from the parsed history and not from the file, so it can hold only what
    // the parser kept.
    const std::string brief = claudeKickstartCopy(history);
    const auto briefHas = [&](const std::string& text) { return brief.find(text) != std::string::npos; };
    {
        const std::string message = "copy is a kickstart brief";
        // The heading ends with the title from the "custom-title" record, not with the first
        // prompt.
        run.expect([&] { return briefHas("# Kickstart: Fireflies meeting sync"); }, message);
    }
    {
        const std::string message = "copy includes assistant prose";
        run.expect([&] { return briefHas("Synced the meeting."); }, message);
    }
    {
        const std::string message = "copy carries workspace and branch";
        // Both values come from fields of the first user record, "cwd" and "gitBranch", and not
        // from its prose.
        run.expect([&] { return briefHas("/repo") && briefHas("main"); }, message);
    }
    {
        const std::string message = "copy does not carry raw tokens";
        run.expect([&] { return !briefHas("hidden-badge-datum"); }, message);
    }
    {
        const std::string message = "copy does not carry tool commands";
        run.expect([&] { return !briefHas("cat ~/.kiv-glasses/.env"); }, message);
    }
    {
        const std::string message = "copy does not carry sidechain text";
        run.expect([&] { return !briefHas("sidekick hushed"); }, message);
    }
    {
        const std::string message = "copy does not carry tool output";
        // The word is planted twice in the tool record, in "toolUseResult" and in the message
        // content, so both routes have to be closed.
        run.expect([&] { return !briefHas("MUFFLE"); }, message);
    }
    {
        const std::string message = "encoded Claude/Cursor project folders collapse to the repo name";
        run.expect(
            [&] {
                // In the encoded folder name dashes stand for slashes and for the spaces of a
                // folder name alike, so it cannot be split back into a path with certainty. The
                // label still has to come out as the bare repository name.
                return workspaceLabel(std::string("-Users-pelmor-Documents-GitHub-Pelmor-Tidal-Rig-Crew-") +
                                      kWorkRepositoryName) == kWorkRepositoryName;
            },
            message);
    }
    {
        const std::string message = "real paths use the last component";
        run.expect(
            [&] {
                // The parent folder has spaces in its name, and the label must still be only the
                // part after the last slash.
                return workspaceLabel(std::string("/Users/pelmor/Documents/GitHub/Pelmor Tidal Rig Crew/") +
                                      kWorkRepositoryName) == kWorkRepositoryName;
            },
            message);
    }

    const std::filesystem::path rollout = selfTestCodexRollout(run);
    // The rollout's parent folder is created before the file is written into it.
    SelfTestRun::makeDir(rollout.parent_path());
    // Five records: the session's metadata, a developer message, a user message, a tool call and
    // an assistant message. The developer message has the same shape as the user's and differs by
    // role and text, so the role has to decide that it is left out.
    selfTestWriteFile(rollout, std::string(R"({"type":"session_meta","payload":{"id":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","cwd":"/repo","thread_source":"user"}})") + "\n" +
                                   R"({"type":"response_item","payload":{"type":"message","role":"developer","content":[{"type":"input_text","text":"<app-context>hide"}]}})" "\n"
                                   R"({"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"Badge the sessions tab"}]}})" "\n"
                                   R"({"type":"response_item","payload":{"type":"custom_tool_call","name":"Bash","input":{"command":"cat ~/.env"}}})" "\n"
                                   R"({"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Badges added."}]}})" "\n");
    selfTestSetModificationTime(rollout, std::chrono::system_clock::now());
    const ParsedTranscript codexHistory = parseCodexTranscript(rollout);
    {
        const std::string message = "Codex history keeps user and assistant prose";
        // The two are the user and the assistant message; counting the developer message would
        // make 3.
        run.expect([&] { return codexHistory.turns.size() == 2; }, message);
    }
    {
        const std::string message = "Codex tool calls are omitted";
        run.expect([&] { return codexHistory.omittedTools > 0; }, message);
    }
    {
        const std::string message = "Codex user text is the title source";
        run.expect(
            [&] {
                // The text must be equal as a whole, so developer text may neither come first nor
                // be joined to the user's words.
                return transcriptHistoryHasFirstText(codexHistory) &&
                       transcriptHistoryFirstText(codexHistory) == "Badge the sessions tab";
            },
            message);
    }
    {
        const std::string message = "Codex copy omits tool commands";
        run.expect(
            [&] {
                // Every turn is searched, not just the first, and a turn without text is passed
                // over. An empty history would also return true here, but the count of 2 above
                // excludes that.
                for (const TranscriptTurn& turn : codexHistory.turns) {
                    const auto text = turn.find("text");
                    if (text != turn.end() && text->second.find("cat ~/.env") != std::string::npos) return false;
                }
                return true;
            },
            message);
    }
}
