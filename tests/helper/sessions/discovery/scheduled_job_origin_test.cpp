/*
 * Checks how a live session is traced back to the scheduled job that started it. Small parsers
 * turn raw process arguments, job listings and registry files into values; scheduledJobOrigin then
 * climbs from a pid through its parents, and annotateScheduledJobs writes the outcome into session
 * rows. The climb takes its process and job lookups as callbacks, so most cases run on a made-up
 * table, while one test reads the running process itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/scheduled_job_origin.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// Builds a buffer that starts with the argument count as four bytes, lowest first: 3 becomes 03 00
// 00 00.
std::string procArgs(std::uint32_t argc, const std::string& rest) {
    std::string buffer(4, '\0');
    for (int i = 0; i < 4; ++i) buffer[static_cast<size_t>(i)] = static_cast<char>((argc >> (8 * i)) & 0xFF);
    return buffer + rest;
}

TEST(ParseProcArgs2, ReadsArgcArgumentsAfterThePathAndPadding) {
    using Args = std::vector<std::string>;
    // The explicit length is needed because a plain C string would end at the first zero byte. 59
    // bytes cover the path, its padding, the three arguments and the start of the environment.
    const std::string three("/usr/bin/python3\0\0\0\0python3\0/x/sync_meetings.py\0--quiet\0HOME=/private\0", 59);
    struct Case {
        const char* description;
        std::string buffer;
        Args args;
    };
    // The count decides where arguments end, so the environment is not taken for a fourth one. If
    // the data runs out first, what was found is returned, including a last argument without its
    // closing zero. Fewer than four bytes cannot hold a count and give nothing.
    const Case cases[] = {
        {"three arguments then the environment", procArgs(3, three), {"python3", "/x/sync_meetings.py", "--quiet"}},
        {"empty", "", {}},
        {"only argc", procArgs(5, ""), {}},
        {"ends early", procArgs(3, std::string("/bin/sh\0sh\0-c", 13)), {"sh", "-c"}},
        {"short", std::string("\x01\x00", 2), {}},
    };
    for (const auto& item : cases) EXPECT_EQ(parseProcArgs2(item.buffer), item.args) << item.description;
}

TEST(ScheduledJobNames, ScriptsLabelsAndJobTables) {
    EXPECT_EQ(scriptName({"python3", "/x/sync_meetings.py", "--quiet"}), "sync_meetings.py");
    // The loader's own cli.mjs is passed over in favour of the script it runs.
    EXPECT_EQ(scriptName({"/opt/homebrew/bin/node", "/x/tsx/dist/cli.mjs", "server/index.ts"}), "index.ts");
    EXPECT_EQ(scriptName({"/Applications/Claude.app/Contents/MacOS/Claude"}), "");
    EXPECT_EQ(scriptName({"run.SH"}), "");
    // This label has a fixed name. The others lose the "com.kiv." prefix, have dashes and
    // underscores turned into spaces and get a capital first letter; if nothing but separators
    // remains, a general name is used.
    EXPECT_EQ(jobDisplayName("com.kiv.ziradez-ezoduv"), "Kiv server");
    EXPECT_EQ(jobDisplayName("com.kiv.meeting-watcher"), "Meeting watcher");
    EXPECT_EQ(jobDisplayName("com.kiv.daily_loop"), "Daily loop");
    EXPECT_EQ(jobDisplayName("com.kiv.-._"), "Kiv job");
    // The heading and the row with "-" for a pid, a job that is not running, are left out.
    EXPECT_EQ(parseLaunchctlList("PID\tStatus\tLabel\n1001\t0\tcom.kiv.meeting-watcher\n-\t0\tcom.kiv.meeting-sync\n"),
              (LaunchdJobTable{{1001, "com.kiv.meeting-watcher"}}));
    // Fields are trimmed, and for a repeated pid the later row wins, so 7 maps to com.b. A row
    // without a label, pid 0 and a pid too large for 32 bits are dropped.
    EXPECT_EQ(parseLaunchctlList(" 7 \t0\t com.a \r\n7\t0\tcom.b\n8\t0\n0\t0\tcom.zero\n99999999999\t0\tbig\n"),
              (LaunchdJobTable{{7, "com.b"}}));
}

// A made-up process table: pid to node, and a count of job-table reads.
struct ProcessTable {
    std::map<std::int32_t, ProcessNode> nodes;
    LaunchdJobTable jobs;
    int tableReads = 0;

    // Runs the climb against this table. An unknown pid reads as a process that cannot be
    // inspected, and each fetch of the job table is counted so that tests can prove when it was
    // not needed.
    std::optional<ScheduledJobOrigin> originOf(std::int32_t pid) {
        return scheduledJobOrigin(
            pid,
            [this](std::int32_t p) -> std::optional<ProcessNode> {
                const auto found = nodes.find(p);
                if (found == nodes.end()) return std::nullopt;
                return found->second;
            },
            [this] {
                ++tableReads;
                return jobs;
            });
    }
};

TEST(ScheduledJobOrigin, WalksToTheJobThatStartedTheProcess) {
    ProcessTable table;
    // Each node is parent pid, name and arguments. From 100 the climb goes 50, 40, 30 and ends at
    // parent 1; pid 30 gives the job, and the script nearest to the session wins over
    // far_script.js. From 60 it ends at 31, whose label lacks the com.kiv prefix, so there is no
    // origin.
    table.nodes = {
        {100, {50, "claude", {}}},
        {50, {40, "python3", {"python3", "/x/near_script.py"}}},
        {40, {30, "zsh", {"zsh", "-c", "x"}}},
        {30, {1, "node", {"node", "/x/far_script.js"}}},
        {31, {1, "node", {"node"}}},
        {60, {31, "claude", {}}},
    };
    table.jobs = {{30, "com.kiv.meeting-watcher"}, {31, "com.vendor.agent"}};
    EXPECT_EQ(table.originOf(100), (ScheduledJobOrigin{"Meeting watcher", "near_script.py"}));
    EXPECT_EQ(table.originOf(60), std::nullopt);
    EXPECT_EQ(table.originOf(999), std::nullopt);
}

TEST(ScheduledJobOrigin, DesktopAppSessionsTerminalsAndUnreadableAncestors) {
    ProcessTable table;
    // Four climbs: 100 ends at the desktop app, 200 passes a hook script and meets another session
    // at 21, while 300 and 400 reach parents that are not in the table.
    table.nodes = {
        {100, {10, "claude", {}}},
        {10, {1, "Claude", {"/Applications/Claude.app/Contents/MacOS/Claude"}}},
        {200, {20, "claude", {}}},
        {20, {21, "bash", {"bash", "/x/hook.sh"}}},
        {21, {22, "claude", {}}},
        {300, {30, "claude", {}}},
        {30, {31, "tmux", {"tmux"}}},
        {400, {40, "claude", {}}},
        {40, {41, "sh", {}}},
    };
    EXPECT_EQ(table.originOf(100), std::nullopt);
    EXPECT_EQ(table.tableReads, 0);
    EXPECT_EQ(table.originOf(200), (ScheduledJobOrigin{scheduledJobFromSessionLabel, "hook.sh"}));
    EXPECT_EQ(table.originOf(300), std::nullopt);
    EXPECT_EQ(table.originOf(400), std::nullopt);
    // None of these climbs reached a possible job, so the job table was not fetched at all.
    EXPECT_EQ(table.tableReads, 0);
}

TEST(ScheduledJobOrigin, AJobSupervisorCountsAsTheServiceManager) {
    ProcessTable table;
    // Pid 45 is a supervisor, not the job: the table lists its child 50. The climb must therefore
    // stop below 45 and look up 50, although the parent of 50 is not 1.
    table.nodes = {
        {100, {50, "claude", {}}},
        {50, {45, "sh", {"/bin/sh", "/x/watch_meetings.sh"}}},
        {45, {1, "exe", {"kiv-launchd", "__supervise", "com.kiv.meeting-watcher"}}},
    };
    table.jobs = {{50, "com.kiv.meeting-watcher"}};
    EXPECT_EQ(table.originOf(100), (ScheduledJobOrigin{"Meeting watcher", "watch_meetings.sh"}));
}

TEST(AnnotateScheduledJobs, MarksLiveRowsOnceAndKeepsFinishedRuns) {
    const std::string live = "abcdef12-0000-0000-0000-000000000001";
    const std::string alsoLive = "abcdef12";
    const std::string finished = "12345678-0000-0000-0000-000000000002";
    // The first two rows name one session by full and by short id, the second without a provider.
    // The codex row shares the id but must stay untouched, and the empty id must not match as a
    // prefix of everything.
    const std::vector<SessionRow> rows{
        {{"id", live}, {"provider", "claude"}, {"alive", true}},
        {{"id", alsoLive}, {"alive", true}},
        {{"id", "desk-1"}, {"provider", "claude"}, {"alive", true}},
        {{"id", live}, {"provider", "codex"}, {"alive", true}},
        {{"id", finished.substr(0, 8)}, {"provider", "claude"}, {"alive", false}},
        {{"id", ""}, {"alive", true}},
    };
    // A finished run has no process left to climb from, so its job comes from these earlier rows.
    // The number in jobScript is not text and reads as empty; a "manual" origin is not carried
    // over.
    const std::vector<SessionRow> previous{
        {{"id", finished}, {"origin", "job"}, {"jobLabel", "Daily loop"}, {"jobScript", 3}},
        {{"id", "desk-1"}, {"origin", "manual"}},
    };
    int walks = 0;
    const auto annotated = annotateScheduledJobs(rows, {{live, 4242}, {"desk-1", 5}}, previous, [&](std::int32_t pid) {
        ++walks;
        return pid == 4242 ? std::optional<ScheduledJobOrigin>({"Meeting watcher", "w.sh"}) : std::nullopt;
    });
    // One climb for pid 4242, shared by two rows, and one for pid 5.
    EXPECT_EQ(walks, 2);
    EXPECT_EQ(annotated[0]["origin"], "job");
    EXPECT_EQ(annotated[0]["jobLabel"], "Meeting watcher");
    EXPECT_EQ(annotated[1]["jobScript"], "w.sh");
    EXPECT_EQ(annotated[2], rows[2]);
    EXPECT_EQ(annotated[3], rows[3]);
    EXPECT_EQ(annotated[4]["jobLabel"], "Daily loop");
    EXPECT_EQ(annotated[4]["jobScript"], "");
    EXPECT_EQ(annotated[5], rows[5]);
}

TEST(ProcessNode, ReadsThisProcess) {
    const auto withArgs = processNode(static_cast<std::int32_t>(getpid()), true);
    ASSERT_TRUE(withArgs);
    EXPECT_GT(withArgs->ppid, 0);
    EXPECT_FALSE(withArgs->args.empty());
    // Arguments are fetched on request; without the flag the node still exists but its list is
    // empty.
    EXPECT_TRUE(processNode(static_cast<std::int32_t>(getpid()), false)->args.empty());
    EXPECT_FALSE(processNode(0, true));
}

TEST(ClaudeRegistry, ReadsSessionIdsAndProcessIds) {
    TempHome home;
    const auto folder = home.path() / ".claude" / "sessions";
    writeFile(folder / "1.json", R"({"sessionId":"abc","pid":4242,"cwd":"/x"})");
    writeFile(folder / "2.json", R"({"sessionId":"","pid":1})");
    writeFile(folder / "3.json", R"({"sessionId":"def","pid":0})");
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits, so the entry is rejected instead of
    // narrowed. The fractional 12.7 in the next file is accepted and cut to 12.
    writeFile(folder / "4.json", R"({"sessionId":"ghi","pid":4294967296})");
    writeFile(folder / "5.json", R"({"sessionId":"jkl","pid":12.7})");
    writeFile(folder / "6.txt", R"({"sessionId":"mno","pid":3})");
    writeFile(folder / "7.json", "not json");
    auto entries = loadClaudeRegistryPids(folder);
    // Folder listings have no guaranteed order, so the entries are compared through a map.
    std::map<std::string, std::int32_t> byId;
    for (const auto& entry : entries) byId[entry.sessionId] = entry.pid;
    EXPECT_EQ(byId, (std::map<std::string, std::int32_t>{{"abc", 4242}, {"jkl", 12}}));
}

}  // namespace
