// The settling of the machine's zone, with a TZ of any spelling and a TZDIR that is unset, a
// folder whose "posixrules", "Universal" and "fifo" are FIFOs (with a zone file whose closing rule
// reads "posixrules"), or a calm folder deep enough that a value climbing out of it with ".."
// lands elsewhere than one climbing out of the system's zone folder. Whatever the spelling,
// reading the zone afterwards returns (a FIFO opened would hold the run until libFuzzer's timeout
// names the input), the process reads either the user's variables or UTC from the system's folder,
// and its children get the user's variables back, also after a second settling.
//
// The first byte picks the zone folder; the rest, up to a NUL, is TZ, where "@" stands for the
// hostile folder's path, so that absolute and climbing values reach its FIFOs.

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kiv_shared/machine_zone.h"
#include "support/hostile_zones.h"

namespace {

struct ZoneFolders {
    std::filesystem::path hostile;
    std::filesystem::path calm;
    ~ZoneFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(hostile.parent_path(), ignored);
    }
};

const ZoneFolders& zoneFolders() {
    static const ZoneFolders folders = [] {
        const std::filesystem::path base =
            std::filesystem::temp_directory_path() / ("kiv-fuzz-zones-" + std::to_string(::getpid()));
        ZoneFolders made{base / "hostile", base / "calm" / "a" / "b" / "c"};
        std::filesystem::create_directories(made.calm);
        hostile_zones::makeHostileFolder(made.hostile);
        return made;
    }();
    return folders;
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// TZ as the input spells it, put in the environment without a copy: the C library keeps every
// value setenv was ever given, so a run of distinct values would grow without end.
void putZone(const std::string& tz) {
    static std::string entry;
    ::unsetenv("TZ");
    entry = "TZ=" + tz;
    ::putenv(entry.data());
}

bool childGets(const std::string& entry) {
    for (const std::string& given : machine_zone::childEnvironmentEntries())
        if (given == entry) return true;
    return false;
}

// Every reading of the zone the programs make: the current offset, a summer and a winter day,
// and a local time made back into an instant.
void readTheZone() {
    for (const std::time_t instant : {std::time_t{0}, std::time_t{1'786'000'000}, std::time_t{1'767'225'600}}) {
        std::tm local{};
        ::localtime_r(&instant, &local);
        std::tm again = local;
        (void)std::mktime(&again);
    }
}

}  // namespace

KIV_FUZZ_TARGET(machine_zone) {
    if (bytes.empty()) return;
    const ZoneFolders& folders = zoneFolders();
    const std::optional<std::string> keptTZ = variable("TZ");
    const std::optional<std::string> keptTZDIR = variable("TZDIR");

    const std::optional<std::string> tzdir = bytes.front() % 3 == 0   ? std::nullopt
                                             : bytes.front() % 3 == 1 ? std::optional(folders.hostile.string())
                                                                      : std::optional(folders.calm.string());
    std::string tz;
    for (const char byte : bytes.substr(1, bytes.substr(1).find('\0'))) {
        if (byte == '@') {
            tz += folders.hostile.string();
        } else {
            tz += byte;
        }
    }
    putZone(tz);
    setVariable("TZDIR", tzdir);

    for (int settling = 0; settling < 2; ++settling) {
        machine_zone::settleMachineZone();
        readTheZone();
        const std::optional<std::string> readTZ = variable("TZ");
        const std::optional<std::string> readTZDIR = variable("TZDIR");
        const bool asGiven = readTZ == tz && readTZDIR == tzdir;
        KIV_FUZZ_PROMISE(asGiven || (readTZ == "UTC" && !readTZDIR));
        KIV_FUZZ_PROMISE(!machine_zone::readingMayBlock(readTZ ? readTZ->c_str() : nullptr,
                                                         readTZDIR ? readTZDIR->c_str() : nullptr));
        KIV_FUZZ_PROMISE(childGets("TZ=" + tz));
        KIV_FUZZ_PROMISE(!tzdir || childGets("TZDIR=" + *tzdir));
    }

    setVariable("TZ", keptTZ);
    setVariable("TZDIR", keptTZDIR);
    machine_zone::settleMachineZone();
}
