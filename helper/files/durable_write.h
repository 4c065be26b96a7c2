#pragma once
// Replacing a file so that a reader, or the next run after a crash, finds either the old content
// or the new one, never a mix: every runtime state file, the launch agents, ".env" and the caches
// of other subsystems are written this way (the session list's cache, rewritten at every walk,
// without the flushes); and creating a file only where none is.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

#include "frame/json_writer.h"

// Refuses, as "Could not create durable state file.", a target whose folder is not a real folder
// (a link to one included), so that nothing is written or swept through a link. Otherwise writes
// `bytes` to a hidden temporary file beside `target` (created with `permissions`), flushes
// it to stable storage, renames it onto `target` and syncs the folder. The temporary file never
// outlives a failure from the write on. Throws HelperError "Could not create durable state file."
// when the temporary file cannot be made, "Could not atomically commit durable state." when the
// rename fails, the folder-sync errors of fsyncDirectory (the new content is then in place), and
// std::system_error for a failed write, flush, close or mode change; a full disk is a FullDiskError
// (files/full_disk.h) instead, the step's sentence followed by what the user can do. Temporary files of this
// writer older than a minute in the same folder (left by a writer that was killed) are removed first,
// all but a reservation still held (ReservedDurableFile).
// A rename that fails for want of space (a folder that must grow to take the new name) is a
// FullDiskError "Could not atomically commit durable state." too.
void atomicWriteData(std::string_view bytes, const std::filesystem::path& target, mode_t permissions);

// The same replacement of a cache, a file its reader can make again from what other files hold:
// written, refused and failed as atomicWriteData is, but without waiting for the disk. A reader
// finds the old content or the new one; after a crash it may find the old one, or on some file
// systems an empty file, which a cache's reader takes for no cache.
void atomicWriteCacheData(std::string_view bytes, const std::filesystem::path& target, mode_t permissions);

// Moves `from` onto `to`, replacing what is there: 0, or -1 with errno set. rename(2), unless a test
// gives another.
using ReplacingRename = std::function<int(const char* from, const char* to)>;
void atomicWriteData(std::string_view bytes, const std::filesystem::path& target, mode_t permissions,
                     const ReplacingRename& rename);

// A record (anything with toJSON()) written as one compact JSON object through atomicWriteData.
template <class Record>
void atomicWrite(const Record& record, const std::filesystem::path& target, mode_t permissions) {
    atomicWriteData(json_text::compact(record.toJSON()), target, permissions);
}

// The room of a durable replacement, taken before the step it records: a step that cannot be undone
// (the server committing an operation) must not be followed by a record that finds the disk full.
// The hidden temporary file atomicWriteData would write is created beside `target` at once and given
// `bytes` of allocated blocks (then synced), so that filling it later takes nothing from the disk;
// commit() cuts it to the size of what it is given, fills it and renames it onto `target` as
// atomicWriteData does.
// A reservation never committed is removed with it; while it is held, its file is locked, so that
// the sweep of other writes leaves it alone however long it waits; one a killed writer left is swept
// with the other temporary files. The lock is a record lock of the reservation's own open file (an
// open-file-description lock), which a network file system carries to its server and which no other
// descriptor's close drops, the sweep's own look in the same process included.
class ReservedDurableFile {
public:
    // Refuses a folder that is not a real one as atomicWriteData does. Throws FullDiskError "Could not
    // reserve room for durable state file." when the file or its blocks cannot be had (ENOSPC, EDQUOT),
    // HelperError "Could not create durable state file." or std::system_error otherwise.
    ReservedDurableFile(std::filesystem::path target, std::uintmax_t bytes, mode_t permissions);
    ~ReservedDurableFile();
    ReservedDurableFile(ReservedDurableFile&& other) noexcept;
    ReservedDurableFile(const ReservedDurableFile&) = delete;
    ReservedDurableFile& operator=(const ReservedDurableFile&) = delete;
    ReservedDurableFile& operator=(ReservedDurableFile&&) = delete;

    // Writes `bytes` into the reserved blocks (more than were reserved may meet a full disk), flushes,
    // renames onto the target and syncs the folder, with atomicWriteData's errors. A commit that fails
    // before its rename took effect keeps the reservation (its file, blocks and lock), so that it may
    // be tried again, once a folder that refused writes for a while takes them; one whose rename took
    // effect uses it up. Where the temporary file is gone meanwhile (removed by hand, or swept on a
    // file system that keeps no locks), atomicWriteData writes afresh.
    void commit(std::string_view bytes);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    mode_t permissions_;
    int descriptor_ = -1;
};

// Moves `from` to `to` unless something is at `to`: 0, or -1 with errno set (EEXIST when taken).
using NoReplaceRename = std::function<int(const char* from, const char* to)>;
// renameat2 with RENAME_NOREPLACE.
int renameNoReplace(const char* from, const char* to);

// Writes `bytes` as a new file at `target` only when nothing is there, never replacing what
// someone else put there: a unique hidden temporary file beside it is renamed into place without
// replacement, so no reader sees half of it. Where the file system has no such rename (EINVAL,
// ENOSYS, ENOTSUP: many network and removable-disk file systems) the final name is created
// exclusively and written in place. False when something already was at `target`. Throws
// std::system_error naming the failed step (FullDiskError for a full disk); no file of ours is
// left behind by a failure.
bool writeNewFileOnce(std::string_view bytes, const std::filesystem::path& target, mode_t permissions,
                      const NoReplaceRename& rename = renameNoReplace);

// Makes a folder's entries durable after a rename or deletion in it. Throws HelperError
// "Could not open state directory for durability sync." or "Could not durably sync state directory.".
void fsyncDirectory(const std::filesystem::path& folder);
