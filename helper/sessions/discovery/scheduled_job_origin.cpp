#include "sessions/discovery/scheduled_job_origin.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "platform/process_table.h"
#include "frame/service_manager.h"
#include "launch/launchd_control.h"
#include "sessions/rows/session_ids.h"
#include "sessions/discovery/agent_files.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr int kMaximumAncestors = 16;
constexpr std::string_view kKivLabelPrefix = "com.kiv.";
constexpr std::string_view kDesktopAppSuffix = "/Claude.app/Contents/MacOS/Claude";
// A registry file is a few hundred bytes; a larger one is no registry entry.
constexpr std::size_t kRegistryFileMaxBytes = 65536;

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::optional<std::int32_t> positiveInt32(const std::string& text) {
    if (text.empty()) return std::nullopt;
    size_t start = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    if (text[0] == '-' || value < 1) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool isClaudeRow(const SessionRow& row) {
    const auto provider = anyMember(&row, "provider");
    return provider == nullptr || (provider->is_string() && *provider == "claude");
}

bool isLiveClaudeRow(const SessionRow& row) { return isClaudeRow(row) && boolMember(&row, "alive") == true; }

bool isJobRow(const SessionRow& row) { return stringMember(&row, "origin") == "job"; }

// Whether the service manager started this process: launchd is its parent, or (on Linux) the job
// supervisor that the service manager runs for each job.
bool startedByServiceManager(const ProcessNode& node, const ProcessLookup& lookup) {
    if (node.ppid == 1) return true;
    if (node.ppid <= 1) return false;
    const auto parent = lookup(node.ppid);
    return parent && isJobSupervisorProcess(parent->args);
}

bool isClaudeDesktopApp(const ProcessNode& node) {
    return node.comm == "Claude" && !node.args.empty() && node.args.front().ends_with(kDesktopAppSuffix);
}

}  // namespace

std::optional<ProcessNode> processNode(std::int32_t pid, bool includeArgs) {
    if (pid < 1) return std::nullopt;
    const auto status = processStatus(pid);
    if (!status) return std::nullopt;
    ProcessNode node{static_cast<std::int32_t>(status->parent), unicode_text::validUTF8(status->name), {}};
    if (includeArgs) {
        for (const auto& argument : processArguments(pid).value_or(std::vector<std::string>{})) {
            node.args.push_back(unicode_text::validUTF8(argument));
        }
    }
    return node;
}

std::vector<std::string> parseProcArgs2(std::string_view buffer) {
    std::vector<std::string> args;
    if (buffer.size() < 4) return args;
    const std::uint32_t argc = static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[0])) |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[1])) << 8 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[2])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[3])) << 24;
    size_t position = 4;
    while (position < buffer.size() && buffer[position] != '\0') ++position;
    while (position < buffer.size() && buffer[position] == '\0') ++position;
    while (position < buffer.size() && args.size() < argc) {
        size_t end = buffer.find('\0', position);
        if (end == std::string_view::npos) end = buffer.size();
        args.push_back(unicode_text::validUTF8(buffer.substr(position, end - position)));
        position = end + 1;
    }
    return args;
}

std::string scriptName(const std::vector<std::string>& args) {
    static constexpr std::array<std::string_view, 6> kScriptSuffixes{".py", ".sh", ".ts", ".mjs", ".cjs", ".js"};
    for (auto argument = args.rbegin(); argument != args.rend(); ++argument) {
        for (const auto suffix : kScriptSuffixes) {
            if (argument->ends_with(suffix)) return std::filesystem::path(*argument).filename().string();
        }
    }
    return "";
}

std::string jobDisplayName(std::string_view launchdLabel) {
    if (launchdLabel == KivControlHelper::label) return "Kiv server";
    const std::string_view rest = launchdLabel.size() > kKivLabelPrefix.size() ? launchdLabel.substr(kKivLabelPrefix.size()) : "";
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : rest) {
        if (c == '-' || c == '.' || c == '_') {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.empty()) return "Kiv job";
    // Launchd labels are ASCII reverse-DNS names, so an ASCII capital is the whole rule.
    std::string name = pieces.front();
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (size_t i = 1; i < pieces.size(); ++i) name += " " + pieces[i];
    return name;
}

LaunchdJobTable parseLaunchctlList(std::string_view text) {
    LaunchdJobTable table;
    for (const auto& line : nonEmptyLines(text)) {
        const auto fields = tabFields(line);
        if (fields.size() < 3) continue;
        const auto pid = positiveInt32(std::string(trimmedSpacesAndTabs(fields[0])));
        if (!pid) continue;
        table[*pid] = std::string(trimmedSpacesAndTabs(fields[2]));
    }
    return table;
}

std::optional<ScheduledJobOrigin> scheduledJobOrigin(std::int32_t claudePid, const ProcessLookup& lookup,
                                                     const LaunchdJobTableSource& launchdLabels) {
    const auto claude = lookup(claudePid);
    if (!claude) return std::nullopt;
    std::int32_t current = claude->ppid;
    std::string script;
    for (int steps = 0; current > 1 && steps < kMaximumAncestors; ++steps) {
        const auto ancestor = lookup(current);
        if (!ancestor) return std::nullopt;
        if (script.empty()) script = scriptName(ancestor->args);
        if (ancestor->comm == "claude") return ScheduledJobOrigin{scheduledJobFromSessionLabel, script};
        if (startedByServiceManager(*ancestor, lookup)) {
            if (isClaudeDesktopApp(*ancestor)) return std::nullopt;
            const LaunchdJobTable table = launchdLabels();
            const auto label = table.find(current);
            if (label != table.end() && label->second.starts_with(kKivLabelPrefix)) {
                return ScheduledJobOrigin{jobDisplayName(label->second), script};
            }
            return std::nullopt;
        }
        current = ancestor->ppid;
    }
    return std::nullopt;
}

std::vector<ClaudeRegistryEntry> loadClaudeRegistryPids(const std::filesystem::path& sessionsRoot) {
    std::vector<ClaudeRegistryEntry> entries;
    for (const auto& entry : folderEntries(sessionsRoot)) {
        if (fileExtension(entry.path) != "json") continue;
        const auto text = readBoundedRegularFile(entry.path, kRegistryFileMaxBytes);
        if (!text) continue;
        const auto record = parseBoundedJSONOrDiscarded(*text);
        if (!record.is_object()) continue;
        const auto sessionId = stringMember(&record, "sessionId");
        const auto pid = jsonInt(anyMember(&record, "pid"));
        if (!sessionId || sessionId->empty() || !pid || *pid < 1 || *pid > std::numeric_limits<std::int32_t>::max()) {
            continue;
        }
        entries.push_back({*sessionId, static_cast<std::int32_t>(*pid)});
    }
    return entries;
}

std::vector<SessionRow> annotateScheduledJobs(const std::vector<SessionRow>& rows,
                                              const std::vector<ClaudeRegistryEntry>& registry,
                                              const std::vector<SessionRow>& previous, const OriginOfProcess& origin) {
    std::vector<const SessionRow*> previousJobs;
    for (const auto& row : previous) {
        if (isJobRow(row)) previousJobs.push_back(&row);
    }
    std::map<std::int32_t, std::optional<ScheduledJobOrigin>> walked;
    std::vector<SessionRow> annotated;
    for (const auto& original : rows) {
        SessionRow row = original;
        const std::string id = stringMember(&row, "id").value_or("");
        if (!isClaudeRow(row) || id.empty()) {
            annotated.push_back(std::move(row));
            continue;
        }
        const ClaudeRegistryEntry* entry = nullptr;
        if (boolMember(&row, "alive") == true) {
            for (const auto& candidate : registry) {
                if (sessionIdsMatch(candidate.sessionId, id)) {
                    entry = &candidate;
                    break;
                }
            }
        }
        if (entry != nullptr) {
            if (!walked.contains(entry->pid)) walked[entry->pid] = origin(entry->pid);
            if (const auto& found = walked[entry->pid]) {
                row["origin"] = "job";
                row["jobLabel"] = found->label;
                row["jobScript"] = found->script;
            }
        } else if (!row.contains("origin")) {
            for (const auto* job : previousJobs) {
                if (!sessionIdsMatch(stringMember(job, "id").value_or(""), id)) continue;
                row["origin"] = "job";
                row["jobLabel"] = stringMember(job, "jobLabel").value_or("");
                row["jobScript"] = stringMember(job, "jobScript").value_or("");
                break;
            }
        }
        annotated.push_back(std::move(row));
    }
    return annotated;
}

std::vector<SessionRow> annotatedScheduledJobs(const KivControlHelper& helper, const std::vector<SessionRow>& rows,
                                               const std::filesystem::path& home,
                                               const std::vector<SessionRow>& previous) {
    const bool anyLive = std::any_of(rows.begin(), rows.end(), isLiveClaudeRow);
    const bool anyJob = std::any_of(previous.begin(), previous.end(), isJobRow);
    if (!anyLive && !anyJob) return rows;
    const auto registry = anyLive ? loadClaudeRegistryPids(home / ".claude" / "sessions")
                                  : std::vector<ClaudeRegistryEntry>{};
    std::optional<LaunchdJobTable> table;
    const LaunchdJobTableSource jobTable = [&]() {
        if (!table) {
            try {
                table = parseLaunchctlList(launchctl(helper, {"list"}).output);
            } catch (const std::exception&) {
                table = LaunchdJobTable{};
            }
        }
        return *table;
    };
    const OriginOfProcess origin = [&](std::int32_t claudePid) {
        const ProcessLookup lookup = [claudePid](std::int32_t pid) { return processNode(pid, pid != claudePid); };
        return scheduledJobOrigin(claudePid, lookup, jobTable);
    };
    return annotateScheduledJobs(rows, registry, previous, origin);
}
