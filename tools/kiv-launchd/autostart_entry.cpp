// Writes and removes the autostart entry of the login step.

#include "autostart_entry.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bounded_input.h"

namespace {

constexpr std::size_t maximumEntryBytes = 64 * 1024;

// One argument of an Exec line: inside double quotes a backslash escapes '"', '`', '$' and '\'; a
// literal '%' is doubled; and because the value is also a string, every backslash is doubled again.
std::optional<std::string> quotedExecArgument(const std::string& argument) {
    std::string quoted;
    for (const char character : argument) {
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7f) return std::nullopt;
        if (character == '"' || character == '`' || character == '$' || character == '\\') quoted += "\\\\";
        quoted += character == '\\' ? std::string("\\\\") : std::string(1, character);
        if (character == '%') quoted += '%';
    }
    return "\"" + quoted + "\"";
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Hidden=true or X-GNOME-Autostart-enabled=false anywhere, or a file we cannot judge.
bool turnedOffByUser(const std::filesystem::path& entry) {
    const auto text = readBoundedRegularFile(entry, maximumEntryBytes);
    if (!text) return true;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) return true;
    }
    return false;
}

bool agentListsRemain(const std::filesystem::path& home) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(launchAgentsFolder(home), error)) {
        if (entry.path().extension() == ".plist" && entry.is_regular_file(error)) return true;
    }
    return false;
}

std::string failure(const std::string& what, const std::filesystem::path& path) {
    return "kiv-launchd could not " + what + " " + path.string() + ": " + std::strerror(errno);
}

// The line that runs the login step of `program`.
std::optional<std::string> execLine(const std::filesystem::path& program) {
    const auto quoted = quotedExecArgument(program.string());
    if (!quoted) return std::nullopt;
    return "Exec=" + *quoted + " login";
}

// The entry with the Exec line of its "[Desktop Entry]" group made `exec`, every other line (the
// user's choices among them) as it was; nothing for an entry without one.
std::optional<std::string> withExecLine(const std::string& text, const std::string& exec) {
    std::istringstream lines(text);
    std::string rewritten, line, group;
    bool replaced = false;
    while (std::getline(lines, line)) {
        const std::string content = trimmed(line);
        if (content.starts_with('[')) group = content;
        const auto equals = content.find('=');
        const bool isExec = equals != std::string::npos && trimmed(content.substr(0, equals)) == "Exec";
        if (group == "[Desktop Entry]" && isExec && !replaced) {
            rewritten += exec + "\n";
            replaced = true;
        } else {
            rewritten += line + "\n";
        }
    }
    if (!replaced) return std::nullopt;
    return rewritten;
}

// Writes `text` beside the entry and lets `place` move it there in one step, so that a session
// never reads half an entry; what went wrong, if anything.
std::optional<std::string> replaceEntry(const std::filesystem::path& entry, const std::string& text,
                                        const std::function<bool(const std::filesystem::path&)>& place) {
    const std::filesystem::path temporary = entry.string() + ".tmp-" + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) return failure("write", temporary);
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    std::optional<std::string> problem;
    if (!written || !place(temporary)) problem = failure("write", entry);
    ::unlink(temporary.c_str());
    return problem;
}

}  // namespace

std::filesystem::path autostartEntryPath(const std::filesystem::path& home) {
    return home / ".config" / "autostart" / "kiv-launchd.desktop";
}

std::filesystem::path launchAgentsFolder(const std::filesystem::path& home) { return home / "Library" / "LaunchAgents"; }

std::optional<std::string> autostartEntryText(const std::filesystem::path& program) {
    const auto exec = execLine(program);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kiv launch agents\n"
           "Comment=Loads the launch agents in ~/Library/LaunchAgents when you log in\n" +
           *exec +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> installAutostartEntry(const std::filesystem::path& home, const std::filesystem::path& program) {
    const std::filesystem::path entry = autostartEntryPath(home);
    const auto exec = execLine(program);
    if (!exec) return "kiv-launchd cannot write its location " + program.string() + " into an autostart entry.";
    struct stat existing {};
    if (::lstat(entry.c_str(), &existing) == 0) {
        // Only a plain file can be judged; anything else there is left as it is.
        const auto text = S_ISREG(existing.st_mode) ? readBoundedRegularFile(entry, maximumEntryBytes) : std::nullopt;
        const auto rewritten = text ? withExecLine(*text, *exec) : std::nullopt;
        if (!rewritten || *rewritten == *text) return std::nullopt;
        return replaceEntry(entry, *rewritten, [&](const std::filesystem::path& temporary) {
            return ::rename(temporary.c_str(), entry.c_str()) == 0;
        });
    }
    std::error_code error;
    std::filesystem::create_directories(entry.parent_path(), error);
    if (error) return "kiv-launchd could not create " + entry.parent_path().string() + ": " + error.message();
    // A hard link fails where an entry appeared meanwhile, which then stays as it is.
    return replaceEntry(entry, *autostartEntryText(program), [&](const std::filesystem::path& temporary) {
        return ::link(temporary.c_str(), entry.c_str()) == 0 || errno == EEXIST;
    });
}

std::optional<std::string> removeUnusedAutostartEntry(const std::filesystem::path& home) {
    const std::filesystem::path entry = autostartEntryPath(home);
    if (agentListsRemain(home) || turnedOffByUser(entry)) return std::nullopt;
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT) return failure("remove", entry);
    return std::nullopt;
}
