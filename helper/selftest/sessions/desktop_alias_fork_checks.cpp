/*
 * Checks that a Claude session id leads to exactly one transcript or to none. One Desktop id is
 * looked up again and again while a duplicate, a conflicting alias and then the loss of its target
 * are staged on disk. Later steps read the alias from large or malformed metadata, find a fork by
 * its reference and build a kickstart text. The steps share one folder and undo or build on each
 * other's files, so their order counts.
 */
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "selftest/fixtures/session_title_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/chat/local_fork_session.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/kickstart_brief.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/transcript_parsing.h"

namespace {

// The Desktop id has nothing in common with the command-line id, so only the stored alias can join
// them. The fork id shares its first group, c5ec6a69, with the command-line id, which is what
// tempts a match by prefix.
constexpr const char* kAliasDesktopId = "2954f44a-4ee3-46f5-adc1-87bf0d85db1f";
constexpr const char* kAliasCliId = "c5ec6a69-24c3-479d-bb40-9b3f1fe6eabf";
constexpr const char* kAliasForkId = "c5ec6a69-aaaa-bbbb-cccc-111111111111";

std::string aliasDesktopFileName(const std::string& id) { return "local_" + id + ".json"; }

// Both paths are made canonical first, so two spellings of one file count as equal. A path that
// does not exist sets its error code, and the answer is false rather than an exception.
bool aliasResolvesTo(const std::optional<std::filesystem::path>& found, const std::filesystem::path& expected) {
    if (!found) return false;
    std::error_code foundError;
    std::error_code expectedError;
    const auto resolvedFound = std::filesystem::canonical(*found, foundError);
    const auto resolvedExpected = std::filesystem::canonical(expected, expectedError);
    return !foundError && !expectedError && resolvedFound == resolvedExpected;
}

// remove returns false when there was nothing to delete. Throwing then stops the run, since the
// next check would start from files other than those it assumes.
void removeAliasFixture(const std::filesystem::path& file) {
    if (!std::filesystem::remove(file)) {
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), file.string());
    }
}

}  // namespace

void desktopAliasForkAndKickstartChecks(SelfTestRun& run) {
    // The earlier session checks left their transcripts, the command-line transcript a Desktop
    // session names and three Desktop session files in the title folder.
    const std::filesystem::path root = selfTestTitleFolder(run);
    const ParsedTranscript cursorHistory = parseCursorTranscript(selfTestCursorTranscript(run));
    const std::filesystem::path desktopRoot = root / "claude-code-sessions";
    const auto find = [&](const std::string& id) { return findClaudeSessionFile(id, root, desktopRoot); };

    run.expect(
        [&] {
            // The path goes from the Desktop id to the cliSessionId in its session file, and from
            // there to c5ec6a69-24c3-479d-bb40-9b3f1fe6eabf.jsonl.
            const auto found = find(kAliasDesktopId);
            return found && found->filename() == std::string(kAliasCliId) + ".jsonl";
        },
        "Desktop alias resolves its explicit CLI transcript");

    const std::filesystem::path fork = root / "proj" / (std::string(kAliasForkId) + ".jsonl");
    selfTestWriteFile(fork, R"({"type":"user","message":{"role":"user","content":"Only the fork continued"}})"
                            "\n");
    run.expect([&] { return aliasResolvesTo(find(kAliasForkId), fork); }, "a real fork resolves its own continuation");
    // Two transcripts in proj now begin with c5ec6a69, the original and the fork, so the short
    // form names neither.
    run.expect([&] { return !find("c5ec6a69"); }, "ambiguous short IDs never select the first transcript");

    // The same file name in a second project is enough for the conflict; the content is an empty
    // object.
    const std::filesystem::path duplicate = root / "duplicate-project" / (std::string(kAliasCliId) + ".jsonl");
    SelfTestRun::makeDir(duplicate.parent_path());
    selfTestWriteFile(duplicate, "{}\n");
    run.expect([&] { return !find(kAliasDesktopId); }, "duplicate CLI files make alias resolution unavailable");

    // Were the duplicate left in place, the next check would get its empty answer from that and
    // prove nothing about aliases.
    removeAliasFixture(duplicate);
    const std::filesystem::path otherAccount = desktopRoot / "other-account" / "workspace";
    SelfTestRun::makeDir(otherAccount);
    const std::filesystem::path conflicting = otherAccount / aliasDesktopFileName(kAliasDesktopId);
    // A second Desktop file for the same id, under another account, points to the fork. Both
    // targets exist, so the lookup has two valid answers and must give none.
    selfTestWriteFile(conflicting, std::string(R"({"cliSessionId":")") + kAliasForkId + "\"}\n");
    run.expect([&] { return !find(kAliasDesktopId); }, "conflicting Desktop aliases cannot choose a transcript");

    removeAliasFixture(conflicting);
    // With its target deleted, the alias still names the old transcript, and only the fork with
    // the same prefix is left to be picked by mistake.
    removeAliasFixture(root / "proj" / (std::string(kAliasCliId) + ".jsonl"));
    run.expect([&] { return !find(kAliasDesktopId); }, "a missing alias target never substitutes a same-prefix fork");

    // nlohmann::json writes the keys in sorted order: cliSessionId, then 12288 bytes of padding,
    // then settings. The nested id therefore comes last and would win if depth were ignored.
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
    // Here the padding comes first, so the alias starts after more than 12288 bytes, well past
    // 8192.
    selfTestWriteFile(desktopFile, std::string(R"({"padding":")") + std::string(12288, 'x') + R"(","cliSessionId":")" +
                                       kAliasCliId + "\"}");
    run.expect([&] { return peekClaudeDesktopHead(desktopFile).cliSessionId == kAliasCliId; },
               "metadata beyond the old eight-KiB window remains readable");
    selfTestWriteFile(desktopFile, R"({"cliSessionId":7})");
    // The marker differs from any real id and from an empty value, so a bad alias stays distinct
    // from a file that has none.
    run.expect([&] { return peekClaudeDesktopHead(desktopFile).cliSessionId == "!invalid"; },
               "a non-string explicit alias never becomes an implicit identity");

    // A separate home holds just the copied fork, so the earlier transcripts cannot affect the
    // lookup by reference.
    const std::filesystem::path forkHome = root / "fork-home";
    const std::filesystem::path forkProjects = forkHome / ".claude" / "projects" / "test";
    SelfTestRun::makeDir(forkProjects);
    std::filesystem::copy_file(fork, forkProjects / fork.filename());
    const std::string reference = sessionForkReference("claude", kAliasForkId);
    run.expect(
        [&] {
            const auto row = localForkSession("claude", reference, forkHome);
            // The object test comes first because value throws on other JSON types. A row without
            // an id yields null, which does not equal the fork's id.
            return row && row->is_object() && row->value("id", nlohmann::json()) == kAliasForkId;
        },
        "opaque fork reference selects the exact child outside list ordering");
    run.expect([&] { return !localForkSession("claude", std::string(32, '0'), forkHome); },
               "an unknown fork reference cannot select a session");
    run.expect(
        [&] {
            // The parsed history is const, so a copy is changed. Clearing its branch leaves the
            // provider as the only thing that is looked for in the text.
            ParsedTranscript source = cursorHistory;
            source.branch.clear();
            return claudeKickstartCopy(source, "cursor").find("Cursor session") != std::string::npos;
        },
        "kickstart names the provider");
}
