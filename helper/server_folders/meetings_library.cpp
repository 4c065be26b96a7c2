// Inspects a folder as a meetings library: layout, meeting count and the guidance for the user.

#include "server_folders/meetings_library.h"

#include <algorithm>
#include <cctype>

#include "server_folders/folder_paths.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

using unicode_text::isASCIIDigit;

constexpr std::size_t kMonthFoldersCountedPerRoot = 120;
constexpr std::size_t kDomainNameLimit = 64;
constexpr std::size_t kFoldersNamedInWarning = 6;

// The length test must come first, as it keeps the iterator range and the indexes inside the name.
// Digits are not checked as a calendar month, so "2026-13" passes as well as "2026-08".
bool isASCIIMonth(std::string_view name) {
    return name.size() == 7 && std::all_of(name.begin(), name.begin() + 4, isASCIIDigit) && name[4] == '-' &&
           isASCIIDigit(name[5]) && isASCIIDigit(name[6]);
}

// Names of a folder's entries in listing order; empty when it cannot be listed.
std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps the listing from throwing. When a step fails midway the loop ends and
    // the names gathered so far are kept.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    return names;
}

// The name is tested first, so the disk is asked only about entries that could be months. A
// symbolic link to a folder is refused by directoryExists.
bool isMonthFolder(const fs::path& parent, const std::string& name) {
    return isMonthFolderName(name) && directoryExists(parent / name);
}

// The extension is compared without regard to ASCII case, so "Notes.MD" counts. A file named just
// ".md" has no extension and does not count, nor does a symbolic link to a note.
bool isMeetingFile(const fs::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".md") return false;
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error));
}

// Looks only at the month folder's own entries; notes in deeper folders are not counted.
std::int64_t meetingFilesIn(const fs::path& monthFolder) {
    std::int64_t count = 0;
    for (const std::string& name : entryNames(monthFolder)) {
        if (isMeetingFile(monthFolder / name)) ++count;
    }
    return count;
}

// The file system's listing order decides which month folders are counted.
std::int64_t meetingsUnder(const fs::path& root) {
    std::int64_t count = 0;
    std::size_t monthsCounted = 0;
    for (const std::string& name : entryNames(root)) {
        // The limit is on month folders, not entries, so other files and folders beside them do
        // not use it up. A library with more months reports a count that is too low, without a
        // sign of it.
        if (monthsCounted == kMonthFoldersCountedPerRoot) break;
        if (!isMonthFolder(root, name)) continue;
        ++monthsCounted;
        count += meetingFilesIn(root / name);
    }
    return count;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string noMeetingsWarning(const fs::path& folder) {
    const std::string name = folder.filename().string();
    std::vector<std::string> subfolders;
    for (const std::string& entry : entryNames(folder)) {
        // Links are followed here but not in discoverMeetingDomains, so a linked folder can be
        // named in the warning although it can never be a domain.
        if (isSafeDomainName(entry) && isFolderFollowingLinks(folder / entry)) subfolders.push_back(entry);
    }
    std::sort(subfolders.begin(), subfolders.end());
    if (subfolders.empty()) {
        return quoted(name) +
               " has no recognizable meetings yet. Choose the folder that directly contains YYYY-MM folders. If you "
               "use several custom-named folders, choose their parent and keep meetings/YYYY-MM inside each one. You "
               "can also Skip for Now.";
    }
    std::string listing;
    for (std::size_t index = 0; index < std::min(subfolders.size(), kFoldersNamedInWarning); ++index) {
        if (index > 0) listing += ", ";
        listing += subfolders[index];
    }
    // With eight subfolders the text names six and ends in ", and 2 more".
    if (subfolders.size() > kFoldersNamedInWarning) {
        listing += ", and " + std::to_string(subfolders.size() - kFoldersNamedInWarning) + " more";
    }
    return "Kiv found these folders in " + quoted(name) + ": " + listing +
           ", but none contains meetings/YYYY-MM. For the easiest setup, choose the folder that directly contains "
           "your YYYY-MM folders. For several folders, their names are up to you; each only needs meetings/YYYY-MM "
           "inside.";
}

// Every invalid result is built here, which keeps the rule that a warning is present exactly when
// the layout is invalid.
MeetingsDirectoryInspection invalid(const fs::path& path, std::string warning) {
    return {"invalid", path.string(), 0, std::move(warning)};
}

}  // namespace

bool isMonthFolderName(std::string_view name) {
    if (unicode_text::isASCII(name)) {
        if (isASCIIMonth(name)) return true;
        // The pattern's "$" also matches before one line terminator that ends the text.
        if (name.size() < 8 || !isASCIIMonth(name.substr(0, 7))) return false;
        const std::string_view rest = name.substr(7);
        return rest == "\n" || rest == "\r" || rest == "\r\n" || rest == "\v" || rest == "\f";
    }
    // Only a name with other scripts' digits needs the Unicode-aware pattern (and ICU).
    try {
        // Compiled once, at the first name that needs it. A pattern that does not compile makes
        // such names no month folders instead of failing the inspection.
        static const std::optional<TextRegex> pattern = TextRegex::compile("^\\d{4}-\\d{2}$");
        return pattern && pattern->firstMatch(name).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

bool isSafeDomainName(std::string_view name) {
    if (name.empty()) return false;
    try {
        // A name whose length cannot be determined is refused, so the exception does not reach the
        // folder scans.
        if (!unicode_text::fitsCharacters(name, kDomainNameLimit)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (trimWhitespaceAndNewlines(std::string(name)) != name) return false;
    if (name == "." || name == ".." || name.front() == '.') return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    // Bytes are compared as unsigned, so the bytes of non-ASCII letters, 128 and up, pass. As
    // signed chars they would be negative and fall under the control character test.
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 31 || byte == 127;
    });
}

bool looksLikeMeetingsTree(const fs::path& folder) {
    const std::vector<std::string> names = entryNames(folder);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return isMonthFolder(folder, name); });
}

// Neither the named folder nor its "meetings" may be a symbolic link. A month name is also a safe
// domain name, so a "2026-08" that holds "meetings" is listed here and counts as a month folder
// too.
std::vector<std::string> discoverMeetingDomains(const fs::path& folder) {
    std::vector<std::string> domains;
    for (const std::string& name : entryNames(folder)) {
        if (!isSafeDomainName(name)) continue;
        if (directoryExists(folder / name) && directoryExists(folder / name / "meetings")) domains.push_back(name);
    }
    // Directory listing order is unspecified; sorting gives the same result on each call.
    std::sort(domains.begin(), domains.end());
    return domains;
}

MeetingsDirectoryInspection inspectMeetingsDirectory(const std::string& path) {
    const fs::path standardized = standardizedPath(path);
    // The link test has to run before the links are resolved, because the resolved path no longer
    // shows that the chosen folder was one. Links higher up in the path are accepted.
    if (!directoryExists(standardized)) {
        return invalid(standardized, "That folder does not exist, is unavailable, or is a symbolic link.");
    }
    const fs::path resolved = resolvedPath(standardized.string());
    if (!isFolderFollowingLinks(resolved)) return invalid(resolved, "That folder does not exist or is unavailable.");

    const std::vector<std::string> domains = discoverMeetingDomains(resolved);
    const bool direct = looksLikeMeetingsTree(resolved);
    // Both layouts at once would leave some notes uncounted whichever was chosen, so the user is
    // asked to decide.
    if (direct && !domains.empty()) {
        return invalid(resolved,
                       "This folder mixes month folders with several named meeting folders. Choose the folder that "
                       "directly contains your YYYY-MM folders, or choose the parent whose named folders each contain "
                       "meetings/YYYY-MM.");
    }
    if (!direct && domains.empty()) return invalid(resolved, noMeetingsWarning(resolved));

    std::int64_t count = 0;
    if (direct) {
        count = meetingsUnder(resolved);
    } else {
        // The limit of 120 months applies to each domain separately, so three domains can count up
        // to 360 month folders.
        for (const std::string& domain : domains) count += meetingsUnder(resolved / domain / "meetings");
    }
    // The checks above leave exactly one layout possible here, so "not direct" means at least one
    // domain was found.
    return {direct ? "direct" : "multi_domain", resolved.string(), count, std::nullopt};
}
