#pragma once
// A small disk mounted over a test's folder, so that writes there meet a full disk as they would on
// a user's machine: filled to the last block, then given room again. The disk is a tmpfs, or a
// file system of the kinds users keep their homes on (btrfs, xfs, ext4) made in a sparse image and
// mounted through a loop device. Mounting takes the privilege to mount, and an image a free loop
// device; where the test process has either not, or the file system's mkfs is missing, the
// mount says why and the test skips.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` over `folder`, whose content is carried onto it (links as links),
    // with room for `files` files (inodes): the tmpfs default when none is given, and no limit at
    // all for 0, where the tmpfs reports no inode count. Null when it cannot be mounted here, with
    // the reason in `whyNot`.
    static std::unique_ptr<SmallDisk> tryMount(const std::filesystem::path& folder, std::uintmax_t bytes,
                                              std::string& whyNot, std::optional<std::uintmax_t> files = std::nullopt);
    // Mounts a fresh file system of `type` ("btrfs", "xfs" or "ext4", as mkfs.<type> makes it with
    // its defaults) over `folder` in the same way, from a sparse image of `bytes`, or of the least
    // that `type` can be made in when that is more. The image goes once it is mounted, the loop
    // device once it is unmounted.
    static std::unique_ptr<SmallDisk> tryMountImage(const std::filesystem::path& folder, const std::string& type,
                                                   std::uintmax_t bytes, std::string& whyNot);
    // Mounts an overlay over `folder` in the same way, as a container's or a live system's home is
    // one: its layers in folders beside `folder`, on the file system below, left for the test's
    // own folder to remove. It is no small disk: fill and the like meet the file system below.
    static std::unique_ptr<SmallDisk> tryMountOverlay(const std::filesystem::path& folder, std::string& whyNot);
    // Detached lazily: a process that outlives the test (a server's log) may still hold a file.
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Takes every free block but `freePages` pages of 4 KiB, so that with none left the next write of
    // data fails with ENOSPC, and with one left a first small file still fits but nothing after it.
    void fill(std::uintmax_t freePages = 0) const;
    // Takes every free file (inode) but `freeFiles`, as empty files, with blocks to spare.
    void useUpFiles(std::uintmax_t freeFiles = 0) const;
    // Takes what the file system keeps for its own records (btrfs: its metadata, which holds small
    // files and extended attributes too) with extended attributes of one file, and leaves its blocks
    // for data free: a btrfs then refuses every new file with ENOSPC while statvfs reports room.
    void fillMetadata() const;
    // Mounts the disk again noexec, as hardened machines and removable or encrypted homes are: no
    // program on it may run, whatever its mode. False, with the reason in `whyNot`, when it cannot.
    bool forbidPrograms(std::string& whyNot) const;
    // Gives the blocks fill took, the files useUpFiles took and the records fillMetadata took back.
    void makeRoom() const;
    std::uintmax_t freeBytes() const;

private:
    explicit SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path filler() const { return folder_ / ".small-disk-filler"; }
    std::filesystem::path metadataFiller() const { return folder_ / ".small-disk-metadata-filler"; }
    std::filesystem::path fileFiller(std::uintmax_t index) const {
        return folder_ / (".small-disk-file-" + std::to_string(index));
    }
    // The file system's own account of what was freed or taken, which a copy-on-write file system
    // (btrfs) gives only once its transaction commits.
    void settle() const;

    std::filesystem::path folder_;
};
