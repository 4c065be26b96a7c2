#pragma once
// The coding tools name the folder that holds a project's transcripts after the project's path,
// every character but an ASCII letter or digit written as "-" ("/home/u/.openclaw/workspace" is
// "-home-u--openclaw-workspace"). The encoding loses which "-" was a "/", a "." or itself, so a
// name is read back by what exists on this disk: the folders it can decode to, looked for below a
// starting folder one level at a time, each level's entries compared in their encoded form.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// `text` as the tools encode it: each code point that is no ASCII letter or digit a "-" (one outside
// the Basic Multilingual Plane two, as the tools count it; each ill-formed byte one).
std::string toolEncodedName(std::string_view text);

// The bounds of one label's look at the disk, whatever folders it starts from: folders listed
// afresh, entries read from each, and folders entered on the way. A name that would need more is
// not found, and is read without the disk.
struct FolderSearchBounds {
    std::size_t listings = 16;
    std::size_t entriesPerListing = 4096;
    std::size_t folderVisits = 32;
};

// One label's look at the disk: every folder it decodes, from whatever starting folder, spends one
// set of bounds, and once `timeLeft` says the time is spent it lists no folder afresh. Listings are
// kept for the life of the process (within a few MiB), so a second project folder under the same
// folders costs no listing again.
class FolderSearch {
public:
    explicit FolderSearch(FolderSearchBounds bounds = {}, std::function<bool()> timeLeft = {})
        : bounds_(bounds), timeLeft_(std::move(timeLeft)) {}

    // The folder below `start` whose path from it encodes to `encoded` (no leading "-": the first
    // character begins the first folder's name), or nothing. Among several, the one reached through
    // the longest names first.
    std::optional<std::filesystem::path> decoded(const std::filesystem::path& start, std::string_view encoded);
    // The folders this search has listed afresh (never more than its bounds allow).
    std::size_t listingsRead() const { return listingsRead_; }
    const FolderSearchBounds& bounds() const { return bounds_; }
    // Whether the time ran out before a listing the search wanted, so a name may have gone unfound.
    bool cutForTime() const { return cutForTime_; }

private:
    std::optional<std::filesystem::path> search(const std::filesystem::path& folder, std::string_view encoded);

    FolderSearchBounds bounds_;
    std::function<bool()> timeLeft_;
    std::size_t visits_ = 0;
    std::size_t listingsRead_ = 0;
    bool cutForTime_ = false;
};

// One search of its own: the folder below `start` that `encoded` decodes to, or nothing.
std::optional<std::filesystem::path> decodedFolder(const std::filesystem::path& start, std::string_view encoded,
                                                   const FolderSearchBounds& bounds = {});
