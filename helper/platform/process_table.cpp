// Reads /proc/<pid>/stat, /proc/<pid>/cmdline and /proc/self/exe with plain POSIX calls, so that a
// vanished process is an answer of nothing and never an exception.

#include "platform/process_table.h"

#include <charconv>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <unistd.h>

namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
    close(descriptor);
    if (count < 0) return std::nullopt;
    return text;
}

std::string procPath(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

template <class Number>
std::optional<Number> decimal(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The fields of /proc/<pid>/stat after the parenthesised name, split at spaces: the first is the
// state (stat's field 3).
std::vector<std::string_view> fieldsAfterName(std::string_view stat) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < stat.size()) {
        size_t end = stat.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = stat.size();
        if (end > start) fields.push_back(stat.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Seconds since the epoch at boot ("btime" of /proc/stat); it does not change while the system runs.
std::optional<long long> bootTime() {
    static const std::optional<long long> seconds = []() -> std::optional<long long> {
        auto stat = readWholeFile("/proc/stat");
        if (!stat) return std::nullopt;
        size_t line = stat->find("\nbtime ");
        if (line == std::string::npos) return std::nullopt;
        size_t start = line + 7;
        size_t end = stat->find('\n', start);
        return decimal<long long>(std::string_view(*stat).substr(start, end - start));
    }();
    return seconds;
}

std::chrono::system_clock::time_point wallTimeOfTicks(unsigned long long ticksAfterBoot) {
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    auto boot = bootTime();
    if (!boot || ticksPerSecond <= 0) return {};
    auto afterBoot = std::chrono::duration<double>(static_cast<double>(ticksAfterBoot) / ticksPerSecond);
    return std::chrono::system_clock::time_point(std::chrono::seconds(*boot)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(afterBoot);
}

}  // namespace

std::optional<ProcessStatus> processStatus(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto stat = readWholeFile(procPath(pid, "stat"));
    if (!stat) return std::nullopt;
    // The name may itself hold spaces and parentheses; it ends at the last ")".
    size_t nameStart = stat->find('(');
    size_t nameEnd = stat->rfind(')');
    if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) return std::nullopt;
    auto fields = fieldsAfterName(std::string_view(*stat).substr(nameEnd + 1));
    // Field 4 is the parent, field 22 the start time in clock ticks after boot.
    constexpr size_t parentField = 4 - 3, startTimeField = 22 - 3;
    if (fields.size() <= startTimeField) return std::nullopt;
    auto parent = decimal<pid_t>(fields[parentField]);
    auto startTicks = decimal<unsigned long long>(fields[startTimeField]);
    if (!parent || !startTicks) return std::nullopt;
    return ProcessStatus{*parent, stat->substr(nameStart + 1, nameEnd - nameStart - 1), wallTimeOfTicks(*startTicks)};
}

std::optional<pid_t> parentProcessID(pid_t pid) {
    auto status = processStatus(pid);
    if (!status) return std::nullopt;
    return status->parent;
}

std::optional<std::vector<std::string>> processArguments(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto text = readWholeFile(procPath(pid, "cmdline"));
    if (!text) return std::nullopt;
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\0', start);
        if (end == std::string::npos) end = text->size();
        arguments.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::optional<std::filesystem::path> currentExecutablePath() {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::nullopt;
    buffer.resize(static_cast<size_t>(length));
    return std::filesystem::path(buffer);
}

bool isSelfOrDescendant(pid_t process, pid_t ancestor, const ParentLookup& parentOf) {
    if (process == ancestor) return true;
    std::set<pid_t> visited;
    pid_t current = process;
    for (int step = 0; step < kMaximumAncestrySteps; ++step) {
        if (!visited.insert(current).second) return false;
        auto parent = parentOf(current);
        // Process 1 (init) or no parent at all: the chain has left every service's tree.
        if (!parent || *parent <= 1) return false;
        if (*parent == ancestor) return true;
        current = *parent;
    }
    return false;
}
