#pragma once
// Whether a folder can serve as the server's meetings library: Markdown meeting notes in month
// folders (YYYY-MM), directly ("direct") or under named folders that each hold "meetings"
// ("multi_domain"). Only reads the disk; every problem becomes an "invalid" result with a
// sentence that tells the user what to choose instead.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MeetingsDirectoryInspection {
    std::string layout;  // "direct", "multi_domain" or "invalid"
    std::string path;
    std::int64_t meetingCount = 0;
    std::optional<std::string> warning;  // present exactly when invalid

    bool valid() const { return layout == "direct" || layout == "multi_domain"; }
    bool operator==(const MeetingsDirectoryInspection&) const = default;
};

// Inspects the folder at `path` (standardized first; its links resolved for the result's path).
// At most 120 month folders are counted per root.
MeetingsDirectoryInspection inspectMeetingsDirectory(const std::string& path);

// The folder holds at least one month folder (a real folder named like 2026-08).
bool looksLikeMeetingsTree(const std::filesystem::path& folder);

// The names, sorted, of the folder's meeting domains: safe names of real folders that hold a real
// "meetings" folder. Empty when the folder cannot be listed.
std::vector<std::string> discoverMeetingDomains(const std::filesystem::path& folder);

// A name that may be used as a domain: 1 to 64 characters, no white space at either end, not "."
// or "..", no leading dot, no "/" or "\", and no control character.
bool isSafeDomainName(std::string_view name);

// Four decimal digits, "-", two decimal digits, matched as the pattern "^\d{4}-\d{2}$".
bool isMonthFolderName(std::string_view name);
