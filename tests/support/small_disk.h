#pragma once
// A small tmpfs mounted over a test's folder, so that writes there meet a full disk as they would on
// a user's machine: filled to the last block, then given room again. Mounting takes the privilege
// to mount; where the test process has none, tryMount says why and the test skips.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` over `folder`, whose content is carried onto it (links as links),
    // with room for `files` files (inodes; the tmpfs default when 0). Null when it cannot be mounted
    // here, with the reason in `whyNot`.
    static std::unique_ptr<SmallDisk> tryMount(const std::filesystem::path& folder, std::uintmax_t bytes,
                                              std::string& whyNot, std::uintmax_t files = 0);
    // Detached lazily: a process that outlives the test (a server's log) may still hold a file.
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Takes every free block but `freePages` pages of 4 KiB, so that with none left the next write of
    // data fails with ENOSPC, and with one left a first small file still fits but nothing after it.
    void fill(std::uintmax_t freePages = 0) const;
    // Takes every free file (inode) but `freeFiles`, as empty files, with blocks to spare.
    void useUpFiles(std::uintmax_t freeFiles = 0) const;
    // Gives the blocks fill took, and the files useUpFiles took, back.
    void makeRoom() const;
    std::uintmax_t freeBytes() const;

private:
    explicit SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path filler() const { return folder_ / ".small-disk-filler"; }
    std::filesystem::path fileFiller(std::uintmax_t index) const {
        return folder_ / (".small-disk-file-" + std::to_string(index));
    }

    std::filesystem::path folder_;
};
