#pragma once
// The zone settings that could hold a program on a FIFO before it answers, the same list for the
// helper's tests and the application's. Each is a TZ and a TZDIR naming folders a test makes: the
// "hostile" folder (makeHostileFolder) and the "calm" one, empty and at least four folders below
// the root.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace hostile_zones {

struct Setting {
    std::string tz;
    std::string tzdir;  // unset when empty
};

// Summer-time rules without dates, spelt as the C library reads offsets loosely (blanks, extra
// signs, a stray ':' or ','), which may take their dates from the hostile folder's "posixrules".
inline const std::vector<std::string>& looseRules() {
    static const std::vector<std::string> rules{
        "AAA3BBB",      "AAA3BBB+",    "AAA3BBB-,",     "AAA+ 3BBB",    "AAA++3BBB",      "AAA3: 30BBB",
        "AAA3BBB+ 4",   "<+03>-3<+04>", "<+03>-3<+04>+", "AAA 3BBB",    "AAA3BBB 4",      "AAA3BBB4:",
        "AAA-+3BBB,",   "AAA3:BBB",    "AAA\t3BBB",     "AAA3BBB+-4",  "<+03>+-3<+04>-", "aaa3bbb",
        ":AAA++3BBB",   ":AAA3BBB+ 4", "AAA3BBB,",      "AAA3:00:00BBB", "JST-9",        "EST5EDT,M3.2.0,M11.1.0"};
    return rules;
}

// The name of the zone file writeZoneFileEndingInARule leaves in the hostile folder.
inline constexpr const char* zoneFileEndingInARule = "Rule/Closing";

// A zone file the C library reads whole (version 2, one transition at the epoch), whose closing rule
// for the times after it is a summer-time rule without dates: reading any time since 1970 takes
// those dates from the zone folder's "posixrules".
inline void writeZoneFileEndingInARule(const std::filesystem::path& hostileFolder) {
    const auto bigEndian = [](std::string& bytes, std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
    };
    const auto block = [&](int timeWidth) {
        std::string bytes = "TZif2" + std::string(15, '\0');
        for (const std::uint64_t count : {0, 0, 0, 1, 1, 4}) bigEndian(bytes, count, 4);  // one time, one type, "UTC"
        bigEndian(bytes, 0, timeWidth);                                                   // at the epoch
        bytes.push_back('\0');                                                            // to type 0
        bigEndian(bytes, 0, 4);                                                           // UTC+0
        bytes += std::string("\0\0", 2) + std::string("UTC\0", 4);
        return bytes;
    };
    const std::filesystem::path file = hostileFolder / zoneFileEndingInARule;
    std::filesystem::create_directories(file.parent_path());
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    const std::string bytes = block(4) + block(8) + "\nAAA3BBB\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}

// FIFOs named "fifo", "posixrules" and "Universal" in a new folder, and the zone file ending in a
// rule; the FIFOs' paths, for a test that opens their other ends should a run hang on one.
inline std::vector<std::string> makeHostileFolder(const std::filesystem::path& hostileFolder) {
    std::filesystem::create_directories(hostileFolder);
    std::vector<std::string> fifos;
    for (const char* name : {"fifo", "posixrules", "Universal"}) {
        fifos.push_back((hostileFolder / name).string());
        ::mkfifo(fifos.back().c_str(), 0600);
    }
    writeZoneFileEndingInARule(hostileFolder);
    return fifos;
}

// Every setting whose reading could reach a FIFO. Qt reads a name the zone folder lacks in the
// system's zone folder, joined as text, so a value climbing from there with ".." reaches the FIFO
// while the C library, climbing as far from the deeper calm folder, reaches nothing.
inline std::vector<Setting> settings(const std::filesystem::path& hostileFolder, const std::filesystem::path& calmFolder) {
    const std::string fifo = (hostileFolder / "fifo").string();
    const std::string hostile = hostileFolder.string();
    std::vector<Setting> all{{":" + fifo, ""},
                             {fifo, ""},
                             {"fifo", hostile},
                             {hostile, ""},
                             {"../../../../../../../.." + fifo, ""},
                             {"", hostile},
                             {":", hostile},
                             {":EST5EDT", hostile},
                             {"UTC", hostile},
                             {zoneFileEndingInARule, hostile},
                             {"../../.." + fifo, calmFolder.string()},
                             {":../../.." + fifo, calmFolder.string()}};
    for (const std::string& rule : looseRules()) all.push_back({rule, hostile});
    return all;
}

}  // namespace hostile_zones
