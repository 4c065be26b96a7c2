/*
 * Puts a size-limited tmpfs over a folder and uses up its blocks or its inodes with filler files
 * inside that same folder. The object returned by tryMount stands for the mount and unmounts it
 * when destroyed. makeRoom finds the fillers again by their names alone, so no list of them is
 * kept.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

std::unique_ptr<SmallDisk> SmallDisk::tryMount(const fs::path& folder, std::uintmax_t bytes, std::string& whyNot,
                                               std::uintmax_t files) {
    const fs::path aside = folder.string() + ".before-small-disk";
    fs::create_directories(aside);
    const auto carry = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    // The mount will hide the folder's content, so it is copied aside first and copied back onto
    // the tmpfs afterwards.
    fs::copy(folder, aside, carry);
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (files > 0) options += ",nr_inodes=" + std::to_string(files);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) + ")";
        fs::remove_all(aside);
        return nullptr;
    }
    // Owned before the copy back, so that a copy that throws, for example because the content does
    // not fit, still unmounts.
    std::unique_ptr<SmallDisk> disk(new SmallDisk(folder));
    fs::copy(aside, folder, carry);
    fs::remove_all(aside);
    return disk;
}

SmallDisk::~SmallDisk() { ::umount2(folder_.c_str(), MNT_DETACH); }

void SmallDisk::fill(std::uintmax_t freePages) const {
    constexpr off_t pageBytes = 4096;
    const int descriptor = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    const std::vector<char> block(pageBytes, 'f');
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    // The last pages a whole block no longer fits in.
    while (::write(descriptor, block.data(), 1) > 0) {
    }
    if (freePages > 0) {
        const off_t size = ::lseek(descriptor, 0, SEEK_END);
        // Rounds down to whole pages, then drops the wanted ones: a filler of 40960 bytes with
        // freePages 1 is cut to 36864.
        const off_t kept = size / pageBytes * pageBytes - static_cast<off_t>(freePages) * pageBytes;
        [[maybe_unused]] const int ignored = ::ftruncate(descriptor, std::max<off_t>(kept, 0));
    }
    ::close(descriptor);
}

void SmallDisk::useUpFiles(std::uintmax_t freeFiles) const {
    std::uintmax_t made = 0;
    for (;; ++made) {
        const int descriptor = ::open(fileFiller(made).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) break;
        ::close(descriptor);
    }
    // Removes the highest numbers first: with 10 made and 3 to free, 9, 8 and 7 go. The rest stay
    // numbered from 0 without a gap, which makeRoom needs because it stops at the first missing
    // number.
    for (std::uintmax_t given = 0; given < freeFiles && given < made; ++given) ::unlink(fileFiller(made - 1 - given).c_str());
}

void SmallDisk::makeRoom() const {
    std::error_code ignored;
    fs::remove(filler(), ignored);
    for (std::uintmax_t index = 0; fs::remove(fileFiller(index), ignored); ++index) {
    }
}

std::uintmax_t SmallDisk::freeBytes() const {
    struct statvfs facts {};
    if (::statvfs(folder_.c_str(), &facts) != 0) return 0;
    return static_cast<std::uintmax_t>(facts.f_bavail) * facts.f_frsize;
}
