// Writes and removes the autostart entry of the login step.

#include "store/autostart_entry.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/file_sync.h"
#include "kiv_common/bounded_input.h"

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

// A line of the entry as "key=value", both trimmed; nothing for a comment, a group or a blank.
std::optional<std::pair<std::string, std::string>> entryKeyAndValue(const std::string& line) {
    const std::string content = trimmed(line);
    if (content.empty() || content.starts_with('#') || content.starts_with('[')) return std::nullopt;
    const auto equals = content.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return std::pair{trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1))};
}

constexpr const char* desktopEntryGroup = "[Desktop Entry]";

// Calls `visit` with each line of the text and whether it lies in the "[Desktop Entry]" group,
// the one group a desktop session reads to start the entry.
void forEachEntryLine(const std::string& text,
                      const std::function<void(const std::string& line, bool inEntryGroup)>& visit) {
    std::istringstream lines(text);
    std::string line, group;
    while (std::getline(lines, line)) {
        const std::string content = trimmed(line);
        if (content.starts_with('[')) group = content;
        visit(line, group == desktopEntryGroup);
    }
}

// Whether the entry's text turns it off as a desktop session reads it: in the "[Desktop Entry]"
// group, the last Hidden is true or the last X-GNOME-Autostart-enabled is false.
bool textTurnsEntryOff(const std::string& text) {
    bool hidden = false, enabled = true;
    forEachEntryLine(text, [&](const std::string& line, bool inEntryGroup) {
        const auto entry = inEntryGroup ? entryKeyAndValue(line) : std::nullopt;
        if (!entry) return;
        if (entry->first == "Hidden") hidden = entry->second == "true" || entry->second == "1";
        if (entry->first == "X-GNOME-Autostart-enabled") enabled = !(entry->second == "false" || entry->second == "0");
    });
    return hidden || !enabled;
}

// A string value with its escapes (\s, \n, \t, \r and \\) read; any other backslash stays, for the
// Exec key's own quoting to read.
std::string unescapedStringValue(const std::string& value) {
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::size_t escape = index + 1 < value.size() && value[index] == '\\'
                                       ? std::string_view("sntr\\").find(value[index + 1])
                                       : std::string_view::npos;
        if (escape == std::string_view::npos) {
            text += value[index];
            continue;
        }
        text += " \n\t\r\\"[escape];
        ++index;
    }
    return text;
}

// The first argument of an Exec value as a desktop session takes it apart: the string's escapes,
// then the Exec key's quoting (inside double quotes a backslash takes the next character as it
// is), and "%%" for a literal '%'.
std::string execProgram(const std::string& exec) {
    const std::string value = unescapedStringValue(exec);
    std::string program;
    if (value.starts_with('"')) {
        for (std::size_t index = 1; index < value.size() && value[index] != '"'; ++index) {
            if (value[index] == '\\' && index + 1 < value.size()) ++index;
            program += value[index];
        }
    } else {
        program = value.substr(0, value.find_first_of(" \t"));
    }
    for (auto percent = program.find("%%"); percent != std::string::npos; percent = program.find("%%", percent + 1)) {
        program.erase(percent, 1);
    }
    return program;
}

// The program of the last Exec line of the "[Desktop Entry]" group, as a session reads a key
// written twice; nothing for an entry without one.
std::optional<std::string> lastExecProgram(const std::string& text) {
    std::optional<std::string> program;
    forEachEntryLine(text, [&](const std::string& line, bool inEntryGroup) {
        const auto entry = inEntryGroup ? entryKeyAndValue(line) : std::nullopt;
        if (entry && entry->first == "Exec") program = execProgram(entry->second);
    });
    return program;
}

// Only a program named by its absolute path can be judged here (a bare name is looked up in the
// session's own search path): it must be an executable file.
bool isMissingProgram(const std::string& program) {
    if (!program.starts_with('/')) return false;
    struct stat facts {};
    return ::stat(program.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || ::access(program.c_str(), X_OK) != 0;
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

// The entry with every Exec line of its "[Desktop Entry]" group made `exec` (a session may take the
// first or the last of repeated keys, and must find ours in either), every other line (the user's
// choices among them) as it was; nothing for an entry without one.
std::optional<std::string> withExecLine(const std::string& text, const std::string& exec) {
    std::string rewritten;
    bool replaced = false;
    forEachEntryLine(text, [&](const std::string& line, bool inEntryGroup) {
        const auto entry = inEntryGroup ? entryKeyAndValue(line) : std::nullopt;
        if (entry && entry->first == "Exec") {
            rewritten += exec + "\n";
            replaced = true;
        } else {
            rewritten += line + "\n";
        }
    });
    if (!replaced) return std::nullopt;
    return rewritten;
}

// Writes `text` beside the entry and lets `place` move it there in one step, so that a session
// never reads half an entry. The text reaches the disk before it is placed, and the folder after,
// so that a power loss leaves the old entry or the new one, never an empty one that starts nothing
// at the next login. What went wrong, if anything.
std::optional<std::string> replaceEntry(const std::filesystem::path& entry, const std::string& text,
                                        const std::function<bool(const std::filesystem::path&)>& place) {
    const std::filesystem::path temporary = entry.string() + ".tmp-" + std::to_string(::getpid());
    // Created anew, so that nothing already at the name (a link, or a file linked elsewhere) is
    // written through; such a name is left by an earlier run of this pid, or planted, and is only
    // unlinked, which leaves whatever it leads to as it is.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int descriptor = ::open(temporary.c_str(), flags, 0644);
    if (descriptor < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
        descriptor = ::open(temporary.c_str(), flags, 0644);
    }
    if (descriptor < 0) return failure("write", temporary);
    const bool written = writeAll(descriptor, text) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    std::optional<std::string> problem;
    if (!written || !place(temporary)) problem = failure("write", entry);
    // The link placing a new entry leaves this name to remove; gone before the folder is synced.
    ::unlink(temporary.c_str());
    if (!problem && !syncFolder(entry.parent_path())) problem = failure("write", entry);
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

AutostartEntryState autostartEntryState(const std::filesystem::path& home) {
    const std::filesystem::path entry = autostartEntryPath(home);
    struct stat existing {};
    if (::lstat(entry.c_str(), &existing) != 0 && errno == ENOENT) return AutostartEntryState::missing;
    const auto text = readBoundedRegularFile(entry, maximumEntryBytes);
    if (!text) return AutostartEntryState::unreadable;
    if (textTurnsEntryOff(*text)) return AutostartEntryState::turnedOff;
    const auto program = lastExecProgram(*text);
    return program && isMissingProgram(*program) ? AutostartEntryState::programMissing : AutostartEntryState::on;
}

std::optional<std::string> autostartEntryProgram(const std::filesystem::path& home) {
    const auto text = readBoundedRegularFile(autostartEntryPath(home), maximumEntryBytes);
    return text ? lastExecProgram(*text) : std::nullopt;
}

std::optional<AutostartEntryState> loginStepProblem(const std::filesystem::path& home) {
    if (!agentListsRemain(home)) return std::nullopt;
    const AutostartEntryState state = autostartEntryState(home);
    if (state == AutostartEntryState::on) return std::nullopt;
    return state;
}

std::optional<std::string> removeUnusedAutostartEntry(const std::filesystem::path& home) {
    const std::filesystem::path entry = autostartEntryPath(home);
    if (agentListsRemain(home)) return std::nullopt;
    // The user's choice must survive the next install, and a file that cannot be judged is kept.
    const AutostartEntryState state = autostartEntryState(home);
    if (state == AutostartEntryState::turnedOff || state == AutostartEntryState::unreadable) return std::nullopt;
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT) return failure("remove", entry);
    return std::nullopt;
}
