#pragma once
// The coding tools name the folder that holds a project's transcripts after the project's path,
// every character but an ASCII letter or digit written as "-" ("/home/u/.openclaw/workspace" is
// "-home-u--openclaw-workspace"). The encoding loses which "-" was a "/", a "." or itself, so a
// name is read back by what exists on this disk: the folders it can decode to, looked for below a
// starting folder one level at a time, each level's entries compared in their encoded form.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// `text` as the tools encode it: each code point that is no ASCII letter or digit a "-" (one outside
// the Basic Multilingual Plane two, as the tools count it; each ill-formed byte one).
std::string toolEncodedName(std::string_view text);

// The bounds of one search: folders listed afresh, entries read from each, and folders entered on
// the way. A name that would need more is not found, and is read without the disk.
struct FolderSearchBounds {
    std::size_t listings = 16;
    std::size_t entriesPerListing = 4096;
    std::size_t folderVisits = 32;
};

// The folder below `start` whose path from it encodes to `encoded` (no leading "-": the first
// character begins the first folder's name), or nothing. Among several, the one reached through the
// longest names first. Listings are kept for the life of the process (the first 1,024 folders
// listed), so a second project folder under the same folders costs no listing again.
std::optional<std::filesystem::path> decodedFolder(const std::filesystem::path& start, std::string_view encoded,
                                                   const FolderSearchBounds& bounds = {});
