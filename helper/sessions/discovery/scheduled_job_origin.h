#pragma once
// Which Claude sessions a scheduled job started: the walk up a Claude process's parents to the
// first one the service manager started, whose job label names the run ("com.kiv.meeting-watcher"
// gives "Meeting watcher"), or to another claude process ("From a Claude session"). The process
// lookup and the job table are parameters, so that the walk runs against any process table.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/rows/server_session_rows.h"

class KivControlHelper;

inline constexpr const char* scheduledJobFromSessionLabel = "From a Claude session";

struct ProcessNode {
    std::int32_t ppid = 0;
    std::string comm;
    std::vector<std::string> args;

    bool operator==(const ProcessNode&) const = default;
};

struct ScheduledJobOrigin {
    std::string label;
    std::string script;

    bool operator==(const ScheduledJobOrigin&) const = default;
};

struct ClaudeRegistryEntry {
    std::string sessionId;
    std::int32_t pid = 0;
};

using ProcessLookup = std::function<std::optional<ProcessNode>(std::int32_t pid)>;
using LaunchdJobTable = std::map<std::int32_t, std::string>;
using LaunchdJobTableSource = std::function<LaunchdJobTable()>;
using OriginOfProcess = std::function<std::optional<ScheduledJobOrigin>(std::int32_t claudePid)>;

// The process's parent and short name, and its arguments only when asked (a Claude process's own
// arguments may hold the user's prompt).
std::optional<ProcessNode> processNode(std::int32_t pid, bool includeArgs);
// The argument vector of a KERN_PROCARGS2-shaped buffer: argc, the executable path, zero padding,
// argc arguments, then the environment (never read).
std::vector<std::string> parseProcArgs2(std::string_view buffer);
// The file name of the last argument that ends in a script suffix; "" when none.
std::string scriptName(const std::vector<std::string>& args);
// "com.kiv.meeting-watcher" gives "Meeting watcher"; the server's own label "Kiv server".
std::string jobDisplayName(std::string_view launchdLabel);
// The running jobs of a "PID\tStatus\tLabel" listing, by process id.
LaunchdJobTable parseLaunchctlList(std::string_view text);
// At most 16 ancestors; the job table is asked for only when a walk reaches a job.
std::optional<ScheduledJobOrigin> scheduledJobOrigin(std::int32_t claudePid, const ProcessLookup& lookup,
                                                     const LaunchdJobTableSource& launchdLabels);
// The Claude session registry (".claude/sessions"): session id and process id of each session.
std::vector<ClaudeRegistryEntry> loadClaudeRegistryPids(const std::filesystem::path& sessionsRoot);
// Live Claude rows whose registry process a job started get origin "job" with its label and
// script; a row no longer live keeps the job of the previous list's matching row.
std::vector<SessionRow> annotateScheduledJobs(const std::vector<SessionRow>& rows,
                                              const std::vector<ClaudeRegistryEntry>& registry,
                                              const std::vector<SessionRow>& previous, const OriginOfProcess& origin);
// The same with the home's registry, the process table and the service manager's job list.
std::vector<SessionRow> annotatedScheduledJobs(const KivControlHelper& helper, const std::vector<SessionRow>& rows,
                                               const std::filesystem::path& home,
                                               const std::vector<SessionRow>& previous);
