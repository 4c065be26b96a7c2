#pragma once
// The machine's time zone made safe to read, first thing in the main of each program. The C
// library (and ICU and Qt, which read the zone through it or as it does) opens the file the zone
// variables name, blocking: a FIFO there would hold the program before it answers a command or
// shows a window. Where reading the zone could open anything but a regular file, this process
// reads UTC instead; its children get the user's zone variables back, since each settles its own
// zone and the server keeps the user's.

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace machine_zone {

// The zone folder the C library reads a zone name in.
inline std::string zoneFolder(const char* tzdir) {
    return tzdir != nullptr && *tzdir != '\0' ? tzdir : "/usr/share/zoneinfo";
}

// The file the C library opens first for a TZ value: the site's zone file when TZ is unset, the
// "Universal" zone when it is empty, else the value after a leading ':', as an absolute path or as
// a name in the zone folder.
inline std::string zoneFileNamed(const char* tz, const std::string& folder) {
    if (tz == nullptr) return "/etc/localtime";
    std::string_view value = *tz == '\0' ? "Universal" : tz;
    if (value.starts_with(':')) value.remove_prefix(1);
    if (value.starts_with('/')) return std::string(value);
    return folder + "/" + std::string(value);
}

// The length of a zone abbreviation at the start of a POSIX TZ: three or more letters, or "<",
// three or more letters, digits and signs, and ">"; 0 when none starts there.
inline std::size_t abbreviationLength(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t length = 0;
    if (text.starts_with('<')) {
        while (length + 1 < text.size() &&
               (letter(text[length + 1]) || digit(text[length + 1]) || text[length + 1] == '+' || text[length + 1] == '-'))
            ++length;
        return length >= 3 && length + 1 < text.size() && text[length + 1] == '>' ? length + 2 : 0;
    }
    while (length < text.size() && letter(text[length])) ++length;
    return length >= 3 ? length : 0;
}

// The length of a UTC offset ("+3", "-03:30", "5") at the start of a POSIX TZ; 0 when none.
inline std::size_t offsetLength(std::string_view text) {
    std::size_t length = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    if (length >= text.size() || text[length] < '0' || text[length] > '9') return 0;
    while (length < text.size() && ((text[length] >= '0' && text[length] <= '9') || text[length] == ':')) ++length;
    return length;
}

// Whether the C library reads a TZ value as a POSIX rule with a summer-time zone and no rule for
// when summer time starts ("AAA3BBB", "<+03>-3<+04>"), for which it takes the rule from the zone
// folder's "posixrules" file.
inline bool takesPosixRulesFile(const char* tz) {
    if (tz == nullptr || *tz == '\0') return false;
    std::string_view value = tz;
    if (value.starts_with(':')) value.remove_prefix(1);
    const std::size_t standard = abbreviationLength(value);
    if (standard == 0) return false;
    value.remove_prefix(standard);
    const std::size_t offset = offsetLength(value);
    if (offset == 0) return false;
    value.remove_prefix(offset);
    const std::size_t summer = abbreviationLength(value);
    if (summer == 0) return false;
    value.remove_prefix(summer);
    value.remove_prefix(offsetLength(value));
    return value.empty() || value == ",";
}

// stat never blocks on a FIFO, where opening it would.
inline bool isSomethingButARegularFile(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode);
}

// Whether reading the zone these variables name could open a FIFO, a device or a folder.
inline bool readingMayBlock(const char* tz, const char* tzdir) {
    const std::string folder = zoneFolder(tzdir);
    if (isSomethingButARegularFile(zoneFileNamed(tz, folder))) return true;
    return takesPosixRulesFile(tz) && isSomethingButARegularFile(folder + "/posixrules");
}

// The zone variables as the user gave them, kept where settling changed them.
struct UserZone {
    bool changed = false;
    std::optional<std::string> tz;
    std::optional<std::string> tzdir;
};

inline UserZone& keptUserZone() {
    static UserZone zone;
    return zone;
}

inline std::optional<std::string> valueOf(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Makes the zone safe to read, and reads it: run before anything reads the zone and before any
// thread starts, and again only after TZ or TZDIR changed. A zone that could block is set to "UTC"
// ("UTC" is itself a name in the zone folder, so the folder goes back to the system's).
inline void settleMachineZone() {
    const char* tz = std::getenv("TZ");
    const char* tzdir = std::getenv("TZDIR");
    UserZone& kept = keptUserZone();
    // Variables changed since the last settling are the user's own again.
    const bool asSettled = kept.changed && tz != nullptr && std::strcmp(tz, "UTC") == 0 && tzdir == nullptr;
    if (!asSettled) kept = UserZone{};
    if (readingMayBlock(tz, tzdir)) {
        kept = UserZone{true, valueOf(tz), valueOf(tzdir)};
        ::setenv("TZ", "UTC", 1);
        ::unsetenv("TZDIR");
    }
    tzset();
}

// The process's environment as "NAME=value" entries for a child: the zone variables as the user
// gave them, whatever settling set for this process's own reading.
inline std::vector<std::string> childEnvironmentEntries() {
    const UserZone& kept = keptUserZone();
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (kept.changed && (text.starts_with("TZ=") || text.starts_with("TZDIR="))) continue;
        entries.emplace_back(text);
    }
    if (kept.tz) entries.push_back("TZ=" + *kept.tz);
    if (kept.tzdir) entries.push_back("TZDIR=" + *kept.tzdir);
    return entries;
}

}  // namespace machine_zone
