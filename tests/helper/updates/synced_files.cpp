// The recording fsync of SyncedFiles.

#include "synced_files.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex recordingLock;
std::optional<std::set<std::filesystem::path>> recording;

void recordSynced(int descriptor) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    const std::lock_guard guard(recordingLock);
    if (recording && !error) recording->insert(path);
}

}  // namespace

extern "C" int fsync(int descriptor) {
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    recordSynced(descriptor);
    return next(descriptor);
}

SyncedFiles::SyncedFiles() {
    const std::lock_guard guard(recordingLock);
    recording.emplace();
}

SyncedFiles::~SyncedFiles() {
    const std::lock_guard guard(recordingLock);
    recording.reset();
}

std::set<std::filesystem::path> SyncedFiles::paths() const {
    const std::lock_guard guard(recordingLock);
    return recording.value_or(std::set<std::filesystem::path>());
}
