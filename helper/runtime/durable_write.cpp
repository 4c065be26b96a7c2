// The durable commit: temporary file, flush, rename, folder sync.

#include "runtime/durable_write.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "frame/helper_error.h"
#include "platform/secure_random.h"

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// ".<name>.<UUID>.tmp" in the target's folder: hidden, and unique so that two writers of the same
// file never share one.
fs::path temporaryPathFor(const fs::path& target) {
    std::string uuid = randomUUID();
    std::transform(uuid.begin(), uuid.end(), uuid.begin(), [](unsigned char c) { return std::toupper(c); });
    return folderOf(target) / ("." + target.filename().string() + "." + uuid + ".tmp");
}

[[noreturn]] void throwPlatformError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throwPlatformError("Could not write durable state file");
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Write, flush and close: the bytes are on stable storage before the rename can publish them.
void fillAndClose(int descriptor, std::string_view bytes, mode_t permissions) {
    try {
        writeAll(descriptor, bytes);
        if (::fsync(descriptor) != 0) throwPlatformError("Could not flush durable state file");
        // The creation mode was narrowed by the file-creation mask; the caller's mode is exact.
        if (::fchmod(descriptor, permissions) != 0) throwPlatformError("Could not set durable state file permissions");
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0) throwPlatformError("Could not close durable state file");
}

}  // namespace

void atomicWriteData(std::string_view bytes, const fs::path& target, mode_t permissions) {
    const fs::path temporary = temporaryPathFor(target);
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (descriptor < 0) throw HelperError("Could not create durable state file.");
    try {
        fillAndClose(descriptor, bytes, permissions);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throw HelperError("Could not atomically commit durable state.");
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    fsyncDirectory(folderOf(target));
}

void fsyncDirectory(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throw HelperError("Could not open state directory for durability sync.");
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!synced) throw HelperError("Could not durably sync state directory.");
}
