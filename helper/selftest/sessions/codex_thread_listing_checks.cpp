// Codex threads from their rollouts: the session header tells a parent from a subagent, the list
// shows parents only, judges a thread by its last write rather than its day folder and names it
// from the thread index, keeps pinned threads however old, and a lookup takes only a real id.

#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/session_title_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/session_index.h"

namespace {

// Both ids also appear as literals in the JSON written below, in the rollout headers, the thread
// index and the pin list. An id changed only here would no longer match its own files.
constexpr const char* kCodexListingMayEighthThread = "019e0943-62c4-7643-bcff-1a7be9a52a4c";
constexpr const char* kCodexListingMaySixthThread = "019dfe42-d4ba-7152-b5ae-60f600a2675a";

// The pointer leads into the caller's vector, so it is good only while that vector lives. With two
// rows of one name the first wins; no match gives nullptr.
const SessionRow* codexListingRowNamed(const std::vector<SessionRow>& rows, const std::string& name) {
    for (const SessionRow& row : rows) {
        if (textEntryIs(row, "name", name)) return &row;
    }
    return nullptr;
}

}  // namespace

// The three listings are snapshots of one folder that grows from step to step. A rollout, its date
// and its index entry must all be in place before the listing that should see them.
void codexThreadListingChecks(SelfTestRun& run) {
    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    const std::filesystem::path codexRoot = selfTestCodexRoot(run);
    const std::filesystem::path parentRollout = selfTestCodexRollout(run);
    {
        const std::string message = "parent Codex threads are listed";
        run.expect(
            [&] {
                const std::optional<CodexRolloutMeta> meta = peekCodexMeta(parentRollout);
                // An empty result fails too, so a header that could not be read is not taken for a
                // parent.
                return meta && !meta->subagent;
            },
            message);
    }
    // The subagent lies in the same folder as the parent, so only its header can keep it out of
    // the list.
    const std::filesystem::path subagentRollout = parentRollout.parent_path() / "rollout-sub.jsonl";
    selfTestWriteFile(subagentRollout,
                      "{\"type\":\"session_meta\",\"payload\":{\"id\":\"sub\",\"thread_source\":\"subagent\",\"cwd\":\"/repo\"}}\n");
    {
        const std::string message = "Codex subagents are not listed";
        run.expect(
            [&] {
                const std::optional<CodexRolloutMeta> meta = peekCodexMeta(subagentRollout);
                return meta && meta->subagent;
            },
            message);
    }

    const SessionTime listingDate = selfTestListingDate();
    // The parent's write time equals the time handed to the listing, so its age is zero and cannot
    // be what drops it.
    selfTestSetModificationTime(parentRollout, listingDate);
    const std::vector<SessionRow> rowsA = recentCodexConversations(codexRoot, listingDate);
    {
        const std::string message = "Codex parent threads appear in the Sessions list";
        run.expect([&] { return codexListingRowNamed(rowsA, "Badge the sessions tab") != nullptr; }, message);
    }
    {
        const std::string message = "Codex subagents stay out of the Sessions list";
        run.expect(
            [&] {
                // The search goes by id because the header written above gives the subagent no
                // title. An empty list would pass here, but the check before it demands the
                // parent's row.
                for (const SessionRow& row : rowsA) {
                    if (textEntryIs(row, "id", "sub")) return false;
                }
                return true;
            },
            message);
    }
    {
        const std::string message = "Codex lookup rejects path escape";
        run.expect([&] { return !findCodexSessionFile("../etc/passwd", codexRoot).has_value(); }, message);
    }

    // The stamp in the name is not UTC: it reads 15-24-31 while the header's own timestamp reads
    // 20:24:31Z, five hours later.
    const std::string mayEighthName = std::string("rollout-2026-05-08T15-24-31-") + kCodexListingMayEighthThread + ".jsonl";
    SelfTestRun::makeDir(codexRoot / "2026" / "05" / "08");
    const std::filesystem::path mayEighth = codexRoot / "2026" / "05" / "08" / mayEighthName;
    // The first message says "Plan Velto Bay case study build" and the index below says "Velto Bay
    // 2.0 build". The wording differs on purpose for the check: finding the second text shows that
    // the index named the row.
    selfTestWriteFile(mayEighth,
                      std::string(R"({"timestamp":"2026-05-08T20:24:36.565Z","type":"session_meta","payload":{"id":"019e0943-62c4-7643-bcff-1a7be9a52a4c","cwd":"/repo","originator":"Codex Desktop","timestamp":"2026-05-08T20:24:31.684Z"}})") +
                          "\n" +
                          R"({"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"Plan Velto Bay case study build"}]}})" "\n");
    // The folder says 8 May but the write time is the listing date, so a listing that judged age
    // by folder would see a different day.
    selfTestSetModificationTime(mayEighth, listingDate);
    // The name sits in the title folder while the listing is handed only codexRoot, so the check
    // also depends on where those two folders lie relative to each other.
    selfTestWriteFile(titleFolder / "session_index.jsonl",
                      R"({"id":"019e0943-62c4-7643-bcff-1a7be9a52a4c","thread_name":"Velto Bay 2.0 build","updated_at":"2026-05-13T22:02:18Z"})" "\n");
    const std::vector<SessionRow> rowsB = recentCodexConversations(codexRoot, listingDate);
    {
        const std::string message = "a pinned Codex thread lists by last write, not the May folder";
        run.expect([&] { return codexListingRowNamed(rowsB, "Velto Bay 2.0 build") != nullptr; }, message);
    }
    {
        const std::string message = "Codex lookup finds the original day-folder rollout";
        run.expect(
            [&] {
                // The bare id has to lead to the file under 2026/05/08. Only the file name is
                // compared, not the folder it was found in.
                const auto found = findCodexSessionFile(kCodexListingMayEighthThread, codexRoot);
                return found && found->filename() == mayEighthName;
            },
            message);
    }
    {
        const std::string message = "Codex filenames carry the opened stamp";
        run.expect([&] { return createdFromCodexFilename(mayEighthName).has_value(); }, message);
    }

    const std::string maySixthName = std::string("rollout-2026-05-06T12-08-05-") + kCodexListingMaySixthThread + ".jsonl";
    SelfTestRun::makeDir(codexRoot / "2026" / "05" / "06");
    const std::filesystem::path maySixth = codexRoot / "2026" / "05" / "06" / maySixthName;
    selfTestWriteFile(maySixth,
                      std::string(R"({"type":"session_meta","payload":{"id":"019dfe42-d4ba-7152-b5ae-60f600a2675a","cwd":"/repo","timestamp":"2026-05-06T17:08:05.000Z"}})") +
                          "\n" +
                          R"({"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"Quillon Mast bridge"}]}})" "\n");
    // Unlike the 8 May rollout, this one keeps a write time that matches its old folder, so
    // recency gives it no help and the pin has to hold it in the list.
    selfTestSetModificationTime(maySixth, selfTestMaySixthDate());
    // rowsB was read before this write and is not affected by it. The new entry has no updated_at,
    // so a name must be usable without one.
    selfTestWriteFile(titleFolder / "session_index.jsonl",
                      R"({"id":"019dfe42-d4ba-7152-b5ae-60f600a2675a","thread_name":"Quillon 2.0 Build"})" "\n");
    selfTestWriteFile(titleFolder / ".codex-global-state.json",
                      R"({"pinned-thread-ids":["019dfe42-d4ba-7152-b5ae-60f600a2675a","019e0943-62c4-7643-bcff-1a7be9a52a4c"]})" "\n");
    const std::vector<SessionRow> rowsC = recentCodexConversations(codexRoot, listingDate);
    {
        const std::string message = "ChatGPT pinned threads stay in the list even when stale";
        run.expect(
            [&] {
                // Being listed is not enough: the row must also carry the pinned mark.
                const SessionRow* row = codexListingRowNamed(rowsC, "Quillon 2.0 Build");
                return row && booleanEntryIs(*row, "pinned", true);
            },
            message);
    }
    {
        const std::string message = "Codex rollout filenames expose the thread id";
        // The stamp and the id both contain dashes, so a split at the last dash would not do. From
        // "rollout-2026-05-06T12-08-05-019dfe42-d4ba-7152-b5ae-60f600a2675a.jsonl" the result must
        // be the five groups from 019dfe42 on.
        run.expect(
            [&] { return idFromCodexFilename(maySixthName) == std::optional<std::string>(kCodexListingMaySixthThread); },
            message);
    }
}
