#pragma once
// The machine's time zone made safe to read, first thing in the main of each program. The C
// library (and ICU and Qt, which read the zone through it or as it does) opens the file the zone
// variables name, blocking: a FIFO there would hold the program before it answers a command or
// shows a window. Where reading the zone could open anything but a regular file, this process
// reads UTC instead; its children get the user's zone variables back, since each settles its own
// zone and the server keeps the user's.

#include <sys/stat.h>
#include <unistd.h>  // environ, which the C library declares there for C++ (_GNU_SOURCE)

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Every file reading the zone may open, whatever the value spells. The C library opens the file
// the value names; where that is no zone file it could read, it reads the value as a rule, and a
// rule it reads loosely (blanks and extra signs in an offset, a summer-time zone without dates)
// may take its dates from the zone folder's "posixrules", as may the rule a zone file ends with:
// so that file is always counted, never guessed from the spelling. Qt (in the application) reads
// the value after a leading ':' as a name in the system's zone folders when the zone folder lacks
// it, joined as text, so a ".." or an absolute value reaches past them; an empty name or
// ":/etc/localtime" it reads as the site's zone file.
inline std::vector<std::string> zoneFilesReadingMayOpen(const char* tz, const char* tzdir) {
    const std::string folder = zoneFolder(tzdir);
    std::vector<std::string> files{zoneFileNamed(tz, folder), folder + "/posixrules"};
    std::string_view name = tz != nullptr ? tz : "";
    if (name.starts_with(':')) name.remove_prefix(1);
    if (name.empty() || name == "/etc/localtime") {
        files.emplace_back("/etc/localtime");
    } else {
        for (const char* systemFolder : {"/usr/share/zoneinfo/", "/usr/lib/zoneinfo/"})
            files.push_back(systemFolder + std::string(name));
    }
    return files;
}

// stat never blocks on a FIFO, where opening it would.
inline bool isSomethingButARegularFile(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode);
}

// Whether reading the zone these variables name could open a FIFO, a device or a folder: any file
// it may open that is there and is not a regular file.
inline bool readingMayBlock(const char* tz, const char* tzdir) {
    for (const std::string& file : zoneFilesReadingMayOpen(tz, tzdir))
        if (isSomethingButARegularFile(file)) return true;
    return false;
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

// Hands `take` each "NAME=value" entry of the process's environment as a child gets it: the zone
// variables as the user gave them, whatever settling set for this process's own reading.
template <typename Take>
void forEachChildEnvironmentEntry(Take&& take) {
    const UserZone& kept = keptUserZone();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (kept.changed && (text.starts_with("TZ=") || text.starts_with("TZDIR="))) continue;
        take(text);
    }
    if (kept.tz) take(std::string_view("TZ=" + *kept.tz));
    if (kept.tzdir) take(std::string_view("TZDIR=" + *kept.tzdir));
}

// The same entries, as a list.
inline std::vector<std::string> childEnvironmentEntries() {
    std::vector<std::string> entries;
    forEachChildEnvironmentEntry([&entries](std::string_view text) { entries.emplace_back(text); });
    return entries;
}

}  // namespace machine_zone
