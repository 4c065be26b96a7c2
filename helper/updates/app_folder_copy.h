#pragma once
// The copies the application swap makes of a whole application folder (the staged folder beside
// the live one or into its place, and the live folder into the backup). A staged folder has lain
// in the update folder since it was unpacked, and anything of the user's may have changed its
// modes meanwhile in ways the signature does not see (it names each entry's mode as unpacking
// gives it), so the copy gives every folder and file exactly that mode: no set-id, sticky or
// group and other write bit is ever installed. Sparse files stay sparse.

#include <filesystem>

#include <sys/types.h>

// Copies `from` to `to`, which must not exist: folders, regular files and links (as links), never
// following one; each folder and file gets `unpackedMode` of its mode. Every file and folder of the
// copy, and the folder holding `to`, is synced to the disk before it returns, so that the copy can
// be swapped in. Throws HelperError for an entry of another kind, and the failed step's error
// otherwise (a full disk in the user's words). What was copied before a failure stays; the caller
// removes it.
void copyAppFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// One regular file of that copy: `from` to `to` (which must not exist) with `unpackedMode` of
// `mode`, synced. What lies at `from` is judged once it is open, never waited on: anything but a
// regular file (a FIFO put in the file's place after the folder was read) is refused with
// HelperError.
void copyAppFolderFile(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode);
