#pragma once
// The pieces of writing a file that must survive a power loss: all of its bytes written, and the
// folder that names it synced once it is in place.

#include <filesystem>
#include <string>

// Writes every byte of `text` to `descriptor` (a short write or EINTR continues); false on failure.
bool writeAll(int descriptor, const std::string& text);

// Syncs the folder's entries (a file renamed or linked into it) to the disk; false on failure.
bool syncFolder(const std::filesystem::path& folder);
