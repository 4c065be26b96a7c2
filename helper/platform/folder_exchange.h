#pragma once
// Two folders trade places in one step, so that the application folder's path never names a
// missing or half-copied folder: renameat2 with RENAME_EXCHANGE where the file system offers it,
// else three renames through a temporary name beside the second folder.

#include <filesystem>

// Afterwards `first` holds what was at `second` and the other way round. Both must exist on the
// same file system. Throws std::filesystem::filesystem_error with the system's description.
void exchangeFolders(const std::filesystem::path& first, const std::filesystem::path& second);

// The fallback alone: three renames through "<second>.kiv-exchange"; a failed middle rename puts
// the second folder back. Not atomic: between the renames `second` is briefly missing.
void exchangeFoldersByRenames(const std::filesystem::path& first, const std::filesystem::path& second);
