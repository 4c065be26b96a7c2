// Reads process identities from /proc.

#include "frame/process_identity.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "frame/stored_integer.h"
#include "kiv_common/bounded_input.h"

namespace {

struct ProcessStat {
    char state = '?';
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    unsigned long long startTime = 0;
};

// /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold spaces and parentheses, so the
// fields are counted from the last closing parenthesis. The process group is the 5th field, the
// session the 6th, the start time the 22nd.
std::optional<ProcessStat> readProcessStat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    ProcessStat stat;
    std::string skipped;
    fields >> stat.state >> stat.parent >> stat.group >> stat.session;
    for (int field = 7; field < 22 && fields; ++field) fields >> skipped;
    fields >> stat.startTime;
    if (!fields) return std::nullopt;
    return stat;
}

bool isGone(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

std::filesystem::path procFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// A NUL-separated list of /proc (arguments, environment).
std::vector<std::string> procStrings(pid_t pid, const char* name) {
    std::vector<std::string> strings;
    const auto text = pid > 0 ? readBoundedRegularFile(procFile(pid, name), maximumStateFileBytes) : std::nullopt;
    if (!text) return strings;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\0', start), text->size());
        strings.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

// Calls `visit` with the identifier and facts of every process in /proc until it answers true.
bool anyProcess(const std::function<bool(pid_t, const ProcessStat&)>& visit) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (const auto stat = readProcessStat(pid); stat && visit(pid, *stat)) return true;
    }
    return false;
}

}  // namespace

std::optional<ProcessIdentity> identifyProcess(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const auto stat = readProcessStat(pid);
    if (!stat || isGone(stat->state)) return std::nullopt;
    return ProcessIdentity{pid, stat->startTime};
}

pid_t parentOf(pid_t pid) {
    const auto stat = pid > 0 ? readProcessStat(pid) : std::nullopt;
    return stat && !isGone(stat->state) ? stat->parent : 0;
}

bool leadsOwnSession(pid_t pid) {
    const auto stat = pid > 0 ? readProcessStat(pid) : std::nullopt;
    return stat && !isGone(stat->state) && stat->session == pid;
}

std::filesystem::path processExecutable(pid_t pid) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(procFile(pid, "exe"), error).string();
    if (error) return {};
    constexpr std::string_view removed = " (deleted)";
    if (target.ends_with(removed)) target.resize(target.size() - removed.size());
    return target;
}

std::vector<std::string> commandLineOf(pid_t pid) { return procStrings(pid, "cmdline"); }

bool processEnvironmentHolds(pid_t pid, const std::string& entry) {
    const auto environment = procStrings(pid, "environ");
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
}

bool isRunning(const ProcessIdentity& identity) {
    if (identity.empty()) return false;
    const auto current = identifyProcess(identity.pid);
    return current && *current == identity;
}

bool processGroupHasLiveMembers(pid_t group) {
    if (group <= 0) return false;
    // The leader first: while it runs, as it mostly does when this is asked, /proc is not walked.
    const auto leader = readProcessStat(group);
    if (leader && leader->group == group && !isGone(leader->state)) return true;
    return anyProcess([group](pid_t, const ProcessStat& stat) { return stat.group == group && !isGone(stat.state); });
}

// Through the system call: the C library's declaration lacks C linkage here.
int openProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A process descriptor becomes readable once its process has ended.
bool processEnded(int descriptor) {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) != 0;
}

int watchProcess(const ProcessIdentity& identity) {
    if (identity.empty()) return -1;
    const int descriptor = openProcessDescriptor(identity.pid);
    if (descriptor < 0) return -1;
    // Checked after opening: the descriptor then names the recorded process, not a later holder of its identifier.
    if (!isRunning(identity)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

std::vector<pid_t> childProcesses(pid_t parent, bool withSessionLeaders) {
    std::vector<pid_t> children;
    anyProcess([&](pid_t pid, const ProcessStat& stat) {
        const bool counted = withSessionLeaders || stat.session != pid;
        if (stat.parent == parent && counted && !isGone(stat.state)) children.push_back(pid);
        return false;
    });
    return children;
}

std::vector<pid_t> exitedChildProcesses(pid_t parent) {
    std::vector<pid_t> children;
    anyProcess([&](pid_t pid, const ProcessStat& stat) {
        if (stat.parent == parent && stat.state == 'Z') children.push_back(pid);
        return false;
    });
    return children;
}

bool signalGroupWhileLeaderRuns(int leader, pid_t group, int signal) {
    // Every member is found and held by its descriptor before any is signalled: a leader signalled
    // first could end before the walk reached the rest, which would then pass for no member.
    std::vector<int> members;
    anyProcess([&](pid_t pid, const ProcessStat& found) {
        if (found.group != group || isGone(found.state)) return false;
        const int member = openProcessDescriptor(pid);
        if (member < 0) return false;
        const auto stat = readProcessStat(pid);
        // Checked after opening, while the leader runs: the descriptor then names a member of this
        // group, whatever becomes of the leader later.
        if (stat && stat->group == group && !isGone(stat->state) && !processEnded(leader)) {
            members.push_back(member);
        } else {
            ::close(member);
        }
        return signal == 0 && !members.empty();
    });
    bool anything = false;
    for (const int member : members) {
        anything = signal == 0 || ::syscall(SYS_pidfd_send_signal, member, signal, nullptr, 0) == 0 || anything;
        ::close(member);
    }
    return anything;
}

bool signalJudgedProcess(pid_t pid, const std::function<bool(pid_t)>& stillTheOne, int signal) {
    const int descriptor = pid > 0 ? openProcessDescriptor(pid) : -1;
    if (descriptor < 0) return false;
    // Judged after opening: the descriptor names the process judged, or one that had already ended.
    const bool sent = stillTheOne(pid) && ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
    ::close(descriptor);
    return sent;
}

std::vector<pid_t> processesHoldingEnvironmentEntry(const std::string& entry) {
    std::vector<pid_t> holders;
    const pid_t self = ::getpid();
    anyProcess([&](pid_t pid, const ProcessStat& stat) {
        if (pid != self && !isGone(stat.state) && processEnvironmentHolds(pid, entry)) holders.push_back(pid);
        return false;
    });
    return holders;
}

nlohmann::json toJson(const ProcessIdentity& identity) {
    return {{"pid", identity.pid}, {"startTime", identity.startTime}};
}

ProcessIdentity processIdentityFromJson(const nlohmann::json& json) {
    return ProcessIdentity{storedInteger<pid_t>(json.at("pid")), storedInteger<unsigned long long>(json.at("startTime"))};
}
