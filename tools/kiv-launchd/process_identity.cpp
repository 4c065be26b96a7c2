// Reads process identities from /proc.

#include "process_identity.h"

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Identifies a process by its pid together with the start time the kernel records for it, so that
// a reused pid is not taken for the process it once named. Everything is read from
// /proc/<pid>/stat: identifyProcess turns one reading into an identity, isRunning takes a fresh
// reading and compares, and the signal functions send only when that comparison holds. The child
// search uses the same reading and the same rule for ended processes.
struct ProcessStat {
    char state = '?';
    pid_t parent = 0;
    unsigned long long startTime = 0;
};

// /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold spaces and parentheses, so the
// fields are counted from the last closing parenthesis. The start time is the 22nd field.
std::optional<ProcessStat> readProcessStat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    ProcessStat stat;
    std::string skipped;
    fields >> stat.state >> stat.parent;
    // State is field 3 and the parent field 4, so this drops the 17 fields from 5 to 21 and the
    // next read is field 22.
    for (int field = 5; field < 22 && fields; ++field) fields >> skipped;
    fields >> stat.startTime;
    // A line cut short or with a non-number where one is due gives nothing, not a start time of 0.
    if (!fields) return std::nullopt;
    return stat;
}

// A zombie keeps its stat file until its parent reaps it, so the state decides, not the file's
// presence.
bool isGone(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

std::optional<ProcessIdentity> identifyProcess(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const auto stat = readProcessStat(pid);
    if (!stat || isGone(stat->state)) return std::nullopt;
    return ProcessIdentity{pid, stat->startTime};
}

bool isRunning(const ProcessIdentity& identity) {
    if (identity.empty()) return false;
    const auto current = identifyProcess(identity.pid);
    return current && *current == identity;
}

bool signalProcess(const ProcessIdentity& identity, int signal) {
    return isRunning(identity) && ::kill(identity.pid, signal) == 0;
}

bool signalProcessGroup(const ProcessIdentity& leader, int signal) {
    // A negative pid addresses the whole group of that number, so the identity must be a group
    // leader's; once the leader has ended, nothing is sent.
    return isRunning(leader) && ::kill(-leader.pid, signal) == 0;
}

std::vector<pid_t> childProcesses(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.front()))) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const auto stat = readProcessStat(pid);
        // A process that ended since the folder was listed has no reading and is skipped.
        if (stat && stat->parent == parent && !isGone(stat->state)) children.push_back(pid);
    }
    return children;
}

nlohmann::json toJson(const ProcessIdentity& identity) {
    return {{"pid", identity.pid}, {"startTime", identity.startTime}};
}

ProcessIdentity processIdentityFromJson(const nlohmann::json& json) {
    return ProcessIdentity{json.at("pid").get<pid_t>(), json.at("startTime").get<unsigned long long>()};
}
