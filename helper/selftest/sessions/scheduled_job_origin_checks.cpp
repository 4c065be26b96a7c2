// How a coding run is traced to the scheduled job that started it: the helper's own process read
// from the kernel (arguments only when asked), script and job names, the service manager's list,
// ancestry walks over a made-up process table, and the marking of session rows.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/discovery/scheduled_job_origin.h"

namespace {

// This path has no script extension, so a script name has to come from the argument after it. The
// two adjacent literals are joined into one string.
constexpr const char* kJobOriginInterpreter =
    "/opt/homebrew/Cellar/python@3.11/3.11.14_1/Frameworks/Python.framework/Versions/3.11/Resources/Python.app/"
    "Contents/MacOS/Python";

// Comparing whole optionals makes an empty origin simply unequal, with no separate test before
// reading it. Label and script must both match.
bool jobOriginIs(const std::optional<ScheduledJobOrigin>& origin, const std::string& label, const std::string& script) {
    return origin == std::optional<ScheduledJobOrigin>(ScheduledJobOrigin{label, script});
}

}  // namespace

// The early checks read the real process and the text parsers; the later ones use made-up tables,
// so their ancestry and session rows do not depend on what is running on the machine.
void processArgumentsAndScheduledJobOriginChecks(SelfTestRun& run) {
    {
        const std::string message = "a short or empty argument buffer reads as no arguments";
        // The explicit length of 4 keeps the zero bytes; without it the string would end after its
        // first byte. Four bytes with nothing behind them must give an empty list, not a read past
        // the end.
        run.expect(
            [&] { return parseProcArgs2("").empty() && parseProcArgs2(std::string("\x05\x00\x00\x00", 4)).empty(); },
            message);
    }
    {
        const std::string message = "sysctl reads this helper's own parent pid and arguments";
        // Passing true asks for the arguments too. The check relies on the helper having been
        // started with "self-test" as one of them.
        const std::optional<ProcessNode> self = processNode(static_cast<std::int32_t>(::getpid()), true);
        run.expect(
            [&] {
                return self && self->ppid > 0 &&
                       std::find(self->args.begin(), self->args.end(), "self-test") != self->args.end();
            },
            message);
    }
    {
        const std::string message = "arguments are read only when asked, so a Claude run's own prompt is never read";
        run.expect(
            [&] {
                // This is the same process as in the check above, which did find arguments, so an
                // empty list here comes from the false flag and not from a process that could not
                // be read.
                const std::optional<ProcessNode> self = processNode(static_cast<std::int32_t>(::getpid()), false);
                return self && self->args.empty();
            },
            message);
    }
    {
        const std::string message = "the script name is the last script-file argument";
        run.expect(
            [&] {
                // In the first case the trailing option is skipped. In the second both cli.mjs and
                // index.ts are script files and the later one wins, which names the program and
                // not its loader. The third has no script file and gives an empty name.
                return scriptName({"python3", "/x/sync_meetings.py", "--quiet"}) == "sync_meetings.py" &&
                       scriptName({"/opt/homebrew/bin/node", "/x/tsx/dist/cli.mjs", "server/index.ts"}) ==
                           "index.ts" &&
                       scriptName({"/Applications/Claude.app/Contents/MacOS/Claude"}).empty();
            },
            message);
    }
    {
        const std::string message = "a com.kiv LaunchAgent label reads as a job name";
        run.expect(
            [&] {
                // The usual rule drops the prefix, turns hyphens and underscores into spaces and
                // capitalises the first letter. The second label does not follow it: the rule
                // would give "Ziradez ezoduv", so that name has to be set specially.
                return jobDisplayName("com.kiv.meeting-watcher") == "Meeting watcher" &&
                       jobDisplayName("com.kiv.ziradez-ezoduv") == "Kiv server" &&
                       jobDisplayName("com.kiv.daily_loop") == "Daily loop";
            },
            message);
    }
    {
        const std::string message = "launchctl list maps running pids to labels and skips jobs that are not running";
        run.expect(
            [&] {
                // Of the three lines, the heading and the job with "-" in place of a pid must both
                // disappear, leaving one entry.
                return parseLaunchctlList("PID\tStatus\tLabel\n1001\t0\tcom.kiv.meeting-watcher\n-\t0\tcom.kiv.meeting-sync\n") ==
                       LaunchdJobTable{{1001, "com.kiv.meeting-watcher"}};
            },
            message);
    }

    // Each entry maps a pid to its parent's pid, its name and its arguments, so a walk follows the
    // first value upwards: 200 leads to 199, then 198, then 1. The claude entries have no
    // arguments, in line with the rule that theirs are not read.
    const std::map<std::int32_t, ProcessNode> fakeProcesses{
        {200, {199, "claude", {}}},
        {199, {198, "Python", {kJobOriginInterpreter, "/x/sync_meetings.py"}}},
        {198, {1, "Python", {kJobOriginInterpreter, "/x/meeting_watcher.py"}}},
        {300, {299, "claude", {}}},
        {299, {298, "disclaimer", {"disclaimer"}}},
        {298, {1, "Claude", {"/Applications/Claude.app/Contents/MacOS/Claude"}}},
        {400, {399, "claude", {}}},
        {399, {397, "zsh", {"-zsh"}}},
        {397, {1, "tmux", {"tmux"}}},
        {500, {499, "claude", {}}},
        {499, {498, "python3", {"python3", "/x/transcript_summary_hook.py"}}},
        {498, {299, "claude", {}}},
        {600, {599, "claude", {}}},
        {599, {1, "node", {"node", "/x/other.js"}}},
    };
    // Only three of the processes above have a label, and just one of those begins with com.kiv.
    // The tmux chain has none.
    const LaunchdJobTable fakeLaunchdLabels{{198, "com.kiv.meeting-watcher"},
                                            {298, "application.com.anthropic.claudefordesktop.1"},
                                            {599, "homebrew.mxcl.other"}};
    int launchdLabelRequests = 0;
    const auto jobOrigin = [&](std::int32_t pid) {
        // The walk gets both its sources as callbacks: one looks up a single process, the other
        // supplies the label table only if the walk asks for it, which is what makes the requests
        // countable.
        return scheduledJobOrigin(
            pid,
            [&](std::int32_t asked) -> std::optional<ProcessNode> {
                const auto found = fakeProcesses.find(asked);
                // A pid missing from the table is reported the same way as a process that could
                // not be read.
                if (found == fakeProcesses.end()) return std::nullopt;
                return found->second;
            },
            [&] {
                ++launchdLabelRequests;
                return fakeLaunchdLabels;
            });
    };
    {
        const std::string message =
            "a run whose ancestry reaches a com.kiv LaunchAgent is that job, named with the nearest script";
        // Process 198 owns the label and runs meeting_watcher.py, but 199 is met first on the way
        // up from 200, so its sync_meetings.py is the script reported.
        run.expect([&] { return jobOriginIs(jobOrigin(200), "Meeting watcher", "sync_meetings.py"); }, message);
    }
    {
        const std::string message =
            "a Claude Desktop session stays a session, without asking launchd about an app bundle";
        // The counter is shared by all the walks, so it has to go back to zero before this one is
        // measured.
        launchdLabelRequests = 0;
        // The walk is the left operand and therefore runs before the counter is read. It passes
        // 299 and reaches 298, which does have a label in the table, so zero requests means the
        // app was recognised from the process itself.
        run.expect([&] { return !jobOrigin(300) && launchdLabelRequests == 0; }, message);
    }
    {
        const std::string message = "a terminal or tmux session stays a session";
        run.expect([&] { return !jobOrigin(400); }, message);
    }
    {
        const std::string message = "a run started beneath another claude process came from that session";
        // From 500 the walk meets the Python script at 499 and then claude at 498. That second
        // claude settles the answer, even though the chain goes on to the desktop app at 298.
        run.expect([&] { return jobOriginIs(jobOrigin(500), scheduledJobFromSessionLabel, "transcript_summary_hook.py"); },
                   message);
    }
    {
        const std::string message = "a daemon that is not a Kiv LaunchAgent is not a Kiv job";
        // Process 599 has both a script and a launchd label, yet the label does not begin with
        // com.kiv, and a script alone does not make a job.
        run.expect([&] { return !jobOrigin(600); }, message);
    }
    {
        const std::string message = "a process the walk cannot read is nothing";
        run.expect([&] { return !jobOrigin(999); }, message);
    }

    // The checks index the result by position, so the order matters: a job, a desktop session, a
    // finished run and a Codex row.
    const std::vector<SessionRow> jobRows{
        {{"id", "3d8702ff"}, {"provider", "claude"}, {"alive", true}, {"name", "scripts-b8"}},
        {{"id", "5200eb02"}, {"provider", "claude"}, {"alive", true}, {"name", "kiv-glasses-desktop-chat"}},
        {{"id", "9a1b2c3d-0000"}, {"provider", "claude"}, {"alive", false}, {"name", "scripts-11"}},
        {{"id", "codex-thread"}, {"provider", "codex"}, {"alive", true}, {"name", "Codex"}},
    };
    // Registry ids are longer than the row ids, so they have to be matched by their beginning:
    // 3d8702ff finds pid 65333. The third one also begins like the finished row, which tempts the
    // code into using its pid.
    const std::vector<ClaudeRegistryEntry> jobRegistry{{"3d8702ff-c097-42a2-8b6d-1134b86bec88", 65333},
                                                       {"5200eb02-9401", 29395},
                                                       {"9a1b2c3d-0000-stale", 12345}};
    // The earlier list holds the finished run under a shorter id than the current row does, so
    // this match too has to accept ids of different lengths.
    const std::vector<SessionRow> previousJobRows{
        {{"id", "9a1b2c3d"}, {"origin", "job"}, {"jobLabel", "Kiv server"}, {"jobScript", "index.ts"}}};
    int originWalks = 0;
    const std::vector<SessionRow> annotatedJobRows = annotateScheduledJobs(
        jobRows, jobRegistry, previousJobRows, [&](std::int32_t pid) -> std::optional<ScheduledJobOrigin> {
            ++originWalks;
            // This pid belongs to the finished run's registry entry. Were it walked, the row would
            // take a label from whichever process holds the number now.
            if (pid == 12345) return ScheduledJobOrigin{"Recycled pid", ""};
            if (pid == 65333) return ScheduledJobOrigin{"Meeting watcher", "sync_meetings.py"};
            return std::nullopt;
        });
    {
        const std::string message = "a live row whose registry pid a Kiv job started is marked as that job";
        run.expect(
            [&] {
                // The size is tested first because the indexing that follows does no bounds check
                // of its own.
                return annotatedJobRows.size() == 4 && textEntryIs(annotatedJobRows[0], "origin", "job") &&
                       textEntryIs(annotatedJobRows[0], "jobLabel", "Meeting watcher") &&
                       textEntryIs(annotatedJobRows[0], "jobScript", "sync_meetings.py");
            },
            message);
    }
    {
        const std::string message =
            "a Desktop session and a Codex row stay sessions, and each live Claude pid is walked once";
        run.expect(
            [&] {
                // The two walks are for pids 65333 and 29395. The finished run and the Codex row
                // must not add to the count.
                return entryIsAbsent(annotatedJobRows[1], "origin") && entryIsAbsent(annotatedJobRows[3], "origin") &&
                       originWalks == 2;
            },
            message);
    }
    {
        const std::string message = "a finished run keeps the job label it had in the previous list";
        run.expect(
            [&] {
                // The label has to be the one from the earlier list; "Recycled pid" here would
                // mean that a dead run's pid had been followed.
                return textEntryIs(annotatedJobRows[2], "origin", "job") &&
                       textEntryIs(annotatedJobRows[2], "jobLabel", "Kiv server");
            },
            message);
    }
}
