/*
 * Checks that a session id leads to one transcript, and to none when the files leave a choice. One
 * scratch folder carries the whole sequence: steps add, remove or rewrite files and look ids up
 * again, so their order matters. A lookup starts from a Desktop id, whose session file names a
 * command-line transcript, or from a transcript id itself. Later steps read Desktop metadata
 * directly, find a fork through its reference in a separate home, and turn a parsed Cursor history
 * into a kickstart text.
 */
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "selftest/self_test_checks.h"
#include "selftest/self_test_files.h"
#include "selftest/self_test_run.h"
#include "sessions/commands/local_fork_session.h"
#include "sessions/commands/session_chat_identifiers.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/kickstart_brief.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/transcript_parsing.h"

namespace {

constexpr const char* kAliasDesktopId = "2954f44a-4ee3-46f5-adc1-87bf0d85db1f";
// This id and the fork id below share their first eight characters, c5ec6a69, so a lookup by
// prefix would find both. The Desktop id above shares none of it and reaches a transcript just
// through its session file.
constexpr const char* kAliasCliId = "c5ec6a69-24c3-479d-bb40-9b3f1fe6eabf";
constexpr const char* kAliasForkId = "c5ec6a69-aaaa-bbbb-cccc-111111111111";

std::string aliasDesktopFileName(const std::string& id) { return "local_" + id + ".json"; }

// The transcript folder the alias checks resolve in: transcripts of the earlier session checks in
// "proj", the command-line transcript a Desktop session names, and three Desktop session files.
std::filesystem::path makeClaudeTitleScratch(SelfTestRun& run) {
    const std::filesystem::path root = run.makeTemporaryFolder("kiv-claude-title-");
    const std::filesystem::path projects = root / "proj";
    SelfTestRun::makeDir(projects);
    for (const char* id : {"d3786335-cfb4-4556-9a4a-7308ce66eab1", "bbbbbbbb-bbbb-cccc-dddd-ffffffffffff",
                           "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", "a4b2b4dd-e40c-4b08-8a11-c89a018c197d",
                           "c0ffeeee-aaaa-bbbb-cccc-ddddeeee0001"}) {
        selfTestWriteFile(projects / (std::string(id) + ".jsonl"),
                          R"({"type":"user","message":{"role":"user","content":"earlier session"}})"
                          "\n");
    }
    selfTestWriteFile(projects / (std::string(kAliasCliId) + ".jsonl"),
                      R"({"type":"user","message":{"role":"user","content":"Split by severity"}})"
                      "\n");

    const std::filesystem::path workspace = root / "claude-code-sessions" / "account" / "workspace";
    SelfTestRun::makeDir(workspace);
    // These two files name no cliSessionId, unlike the third one below, which links a Desktop id
    // to a command-line transcript.
    for (const char* id : {"f92b10f3-413a-461a-bee9-19d269355b15", "c0ffeeee-aaaa-bbbb-cccc-ddddeeee0001"}) {
        const nlohmann::json session{{"sessionId", std::string("local_") + id}, {"cwd", "/repo"}, {"title", "Earlier"}};
        selfTestWriteFile(workspace / aliasDesktopFileName(id), session.dump() + "\n");
    }
    selfTestWriteFile(workspace / aliasDesktopFileName(kAliasDesktopId),
                      std::string(R"({"sessionId":"local_)") + kAliasDesktopId + R"(","cliSessionId":")" + kAliasCliId +
                          R"(","cwd":"/repo","title":"POS complexity and competitive challenges"})"
                          "\n");
    return root;
}

// The Cursor history parse: a user query and an assistant reply with one tool call.
ParsedTranscript parsedCursorHistory(const std::filesystem::path& root) {
    const std::string id = "bbbbbbbb-1111-2222-3333-cccccccccccc";
    const std::filesystem::path folder = root / "cursor-proj" / "agent-transcripts" / id;
    SelfTestRun::makeDir(folder);
    const std::filesystem::path file = folder / (id + ".jsonl");
    using nlohmann::json;
    const json query{
        {"role", "user"},
        {"message",
         {{"content",
           json::array({{{"type", "text"}, {"text", "<user_query>Show Codex and Cursor too</user_query>"}}})}}}};
    const json reply{
        {"role", "assistant"},
        {"message",
         {{"content", json::array({{{"type", "text"}, {"text", "Will badge them."}},
                                   {{"type", "tool_use"}, {"name", "Read"}, {"input", json::object()}}})}}}};
    selfTestWriteFile(file, query.dump() + "\n" + reply.dump() + "\n");
    return parseCursorTranscript(file);
}

// Compares canonical paths, so a temporary folder reached through a symlink still matches. Both
// files have to exist for that; an empty result or a path error counts as no match.
bool aliasResolvesTo(const std::optional<std::filesystem::path>& found, const std::filesystem::path& expected) {
    if (!found) return false;
    std::error_code foundError;
    std::error_code expectedError;
    const auto resolvedFound = std::filesystem::canonical(*found, foundError);
    const auto resolvedExpected = std::filesystem::canonical(expected, expectedError);
    return !foundError && !expectedError && resolvedFound == resolvedExpected;
}

// remove answers false for a file that is not there. Throwing then stops the sequence, since the
// next check would otherwise start from a state its setup did not reach.
void removeAliasFixture(const std::filesystem::path& file) {
    if (!std::filesystem::remove(file)) {
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), file.string());
    }
}

}  // namespace

void desktopAliasForkAndKickstartChecks(SelfTestRun& run) {
    const std::filesystem::path root = makeClaudeTitleScratch(run);
    const ParsedTranscript cursorHistory = parsedCursorHistory(root);
    const std::filesystem::path desktopRoot = root / "claude-code-sessions";
    const auto find = [&](const std::string& id) { return findClaudeSessionFile(id, root, desktopRoot); };

    run.expect(
        [&] {
            const auto found = find(kAliasDesktopId);
            return found && found->filename() == std::string(kAliasCliId) + ".jsonl";
        },
        "Desktop alias resolves its explicit CLI transcript");

    const std::filesystem::path fork = root / "proj" / (std::string(kAliasForkId) + ".jsonl");
    selfTestWriteFile(fork, R"({"type":"user","message":{"role":"user","content":"Only the fork continued"}})"
                            "\n");
    run.expect([&] { return aliasResolvesTo(find(kAliasForkId), fork); }, "a real fork resolves its own continuation");
    // Two transcripts now start with c5ec6a69, the command-line one and the fork, so the short id
    // has no single answer.
    run.expect([&] { return !find("c5ec6a69"); }, "ambiguous short IDs never select the first transcript");

    // The second copy lies in a sibling of proj under the same root. The Desktop file still names
    // one id, but two files now bear it, and the lookup has to give nothing.
    const std::filesystem::path duplicate = root / "duplicate-project" / (std::string(kAliasCliId) + ".jsonl");
    SelfTestRun::makeDir(duplicate.parent_path());
    selfTestWriteFile(duplicate, "{}\n");
    run.expect([&] { return !find(kAliasDesktopId); }, "duplicate CLI files make alias resolution unavailable");

    // The duplicate goes first, or the next lookup could come back empty because of it and prove
    // nothing about conflicting aliases.
    removeAliasFixture(duplicate);
    const std::filesystem::path otherAccount = desktopRoot / "other-account" / "workspace";
    SelfTestRun::makeDir(otherAccount);
    const std::filesystem::path conflicting = otherAccount / aliasDesktopFileName(kAliasDesktopId);
    // The second file bears the same Desktop id but names the fork. Both targets exist, so neither
    // can be ruled out as missing.
    selfTestWriteFile(conflicting, std::string(R"({"cliSessionId":")") + kAliasForkId + "\"}\n");
    run.expect([&] { return !find(kAliasDesktopId); }, "conflicting Desktop aliases cannot choose a transcript");

    // With the conflict and the command-line transcript both gone, the one remaining alias points
    // to a file that no longer exists, while the fork with the same first eight characters is
    // still there to be picked by mistake.
    removeAliasFixture(conflicting);
    removeAliasFixture(root / "proj" / (std::string(kAliasCliId) + ".jsonl"));
    run.expect([&] { return !find(kAliasDesktopId); }, "a missing alias target never substitutes a same-prefix fork");

    // The library writes object keys in sorted order, so the top-level cliSessionId comes first,
    // then 12,288 bytes of padding, then the nested one inside settings. The nested value is the
    // fork's id, so mixing up the levels would show.
    const std::string nested = nlohmann::json{{"cliSessionId", kAliasCliId},
                                              {"padding", std::string(12288, 'x')},
                                              {"settings", {{"cliSessionId", kAliasForkId}}}}
                                   .dump();
    run.expect(
        [&] {
            const DesktopMetadataPrefix prefix = desktopMetadataPrefix(nested);
            const auto entry = prefix.fields.find("cliSessionId");
            return entry != prefix.fields.end() && entry->second == kAliasCliId;
        },
        "nested transcript metadata cannot override top-level identity");

    const std::filesystem::path desktopFile =
        desktopRoot / "account" / "workspace" / aliasDesktopFileName(kAliasDesktopId);
    // A json dump would sort cliSessionId ahead of padding; written as text, the id starts after
    // more than 12,288 bytes, well past a window of 8,192.
    selfTestWriteFile(desktopFile, std::string(R"({"padding":")") + std::string(12288, 'x') + R"(","cliSessionId":")" +
                                       kAliasCliId + "\"}");
    run.expect([&] { return peekClaudeDesktopHead(desktopFile).cliSessionId == kAliasCliId; },
               "metadata beyond the old eight-KiB window remains readable");
    // A number in place of the id is reported as the text !invalid, which marks the alias as
    // present but unusable.
    selfTestWriteFile(desktopFile, R"({"cliSessionId":7})");
    run.expect([&] { return peekClaudeDesktopHead(desktopFile).cliSessionId == "!invalid"; },
               "a non-string explicit alias never becomes an implicit identity");

    // localForkSession takes a home folder, so the fork is copied to where a home keeps its
    // projects. This home holds that one transcript alone.
    const std::filesystem::path forkHome = root / "fork-home";
    const std::filesystem::path forkProjects = forkHome / ".claude" / "projects" / "test";
    SelfTestRun::makeDir(forkProjects);
    std::filesystem::copy_file(fork, forkProjects / fork.filename());
    const std::string reference = sessionForkReference("claude", kAliasForkId);
    run.expect(
        [&] {
            const auto row = localForkSession("claude", reference, forkHome);
            return row && row->is_object() && row->value("id", nlohmann::json()) == kAliasForkId;
        },
        "opaque fork reference selects the exact child outside list ordering");
    // The home still holds the fork, so an empty answer shows there is no fallback to the one
    // session present.
    run.expect([&] { return !localForkSession("claude", std::string(32, '0'), forkHome); },
               "an unknown fork reference cannot select a session");
    run.expect(
        [&] {
            ParsedTranscript source = cursorHistory;
            source.branch.clear();
            return claudeKickstartCopy(source, "cursor").find("Cursor session") != std::string::npos;
        },
        "kickstart names the provider");
}
