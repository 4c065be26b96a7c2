#pragma once
// Unpacking a downloaded application update (a .tar.gz or .zip, told apart by content) into its
// "extract" folder. The archive comes from outside, so every entry is judged before it touches the
// disk: only folders, regular files and links that stay inside the folder are made, and nothing is
// ever written through a link.

#include <filesystem>
#include <sys/types.h>

// Unpacks `archive` into the existing folder `extractFolder`. Refuses absolute paths, ".." segments,
// links leading outside the folder (or nowhere), hard links, devices, FIFOs and sockets, more than
// 100,000 entries or more than 2 GiB of content (a sparse file counted at its apparent size): throws
// HelperError "Could not unpack the update." for those and for an archive that cannot be read.
// What was unpacked before a refusal stays; the caller removes the folder.
void unpackUpdateArchive(const std::filesystem::path& archive, const std::filesystem::path& extractFolder);

// Whether a link at `linkPath` (segments below the extract folder, the link's own name last) with
// the text `target` points inside the folder when read segment by segment. Absolute targets never do.
bool updateLinkStaysInside(const std::filesystem::path& linkPath, const std::string& target);

// The mode an entry archived with `archived` is given: the owner may always read and write a file
// and enter a folder; group and others may read and run, never write; no set-id or sticky bits.
mode_t unpackedMode(mode_t archived, bool folder);
