#include "support/machine/read_only_folder.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<ReadOnlyFolder> ReadOnlyFolder::tryBind(const std::filesystem::path& folder, std::string& whyNot) {
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        whyNot = std::string("a folder cannot be bound over itself here (") + std::strerror(errno) + ")";
        return nullptr;
    }
    std::unique_ptr<ReadOnlyFolder> bound(new ReadOnlyFolder(folder));
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        whyNot = std::string("a binding cannot be made read-only here (") + std::strerror(errno) + ")";
        return nullptr;
    }
    return bound;
}

ReadOnlyFolder::~ReadOnlyFolder() { lift(); }

void ReadOnlyFolder::lift() {
    if (lifted_) return;
    lifted_ = true;
    ::umount2(folder_.c_str(), MNT_DETACH);
}
