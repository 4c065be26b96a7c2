// Installs the stable helper copy and its companion programs.

#include "runtime/stable_helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "platform/helper_companions.h"
#include "platform/process_table.h"
#include "runtime/full_disk.h"

namespace fs = std::filesystem;

namespace {

constexpr fs::perms privateExecutable = fs::perms::owner_all;

// What a user reads when a copy stops for want of space.
constexpr const char* kCopyStep = "Could not copy the Kiv Control helper to its own folder.";

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    // The result of close, which a copy must see: the last blocks may only be refused there.
    int release() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }

private:
    int descriptor_;
};

// The file system's error as the library copy gave it, unless the disk is full.
[[noreturn]] void throwCopyError(const char* what, const fs::path& file) {
    const int error = errno;
    if (isFullDiskCode(error)) throw FullDiskError(kCopyStep);
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// Reads up to `size` bytes; fewer only at the end of the file.
ssize_t readFully(int descriptor, char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(descriptor, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// Whether the two files hold the same bytes (either one missing or unreadable: no).
bool holdsSameBytes(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    const auto sourceSize = fs::file_size(source, error);
    if (error || fs::file_size(destination, error) != sourceSize || error) return false;
    Descriptor left(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    Descriptor right(::open(destination.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (left.get() < 0 || right.get() < 0) return false;
    std::vector<char> leftBlock(1 << 16), rightBlock(1 << 16);
    for (;;) {
        const ssize_t leftRead = readFully(left.get(), leftBlock.data(), leftBlock.size());
        const ssize_t rightRead = readFully(right.get(), rightBlock.data(), rightBlock.size());
        if (leftRead < 0 || leftRead != rightRead) return false;
        if (leftRead == 0) return true;
        if (std::memcmp(leftBlock.data(), rightBlock.data(), static_cast<size_t>(leftRead)) != 0) return false;
    }
}

// Writes the source's bytes into the new file `temporary` and flushes them: a crash right after
// the rename must not leave an empty or partial program behind. The platform's own error of each
// step is passed on (a full disk in the user's words), not the short-copy "Input/output error" of a
// library copy.
void copyDurably(const fs::path& source, const fs::path& temporary) {
    Descriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) throwCopyError("Could not open", source);
    Descriptor output(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (output.get() < 0) throwCopyError("Could not create", temporary);
    std::vector<char> block(1 << 16);
    for (;;) {
        const ssize_t got = readFully(input.get(), block.data(), block.size());
        if (got < 0) throwCopyError("Could not read", source);
        if (got == 0) break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(output.get(), block.data() + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) throwCopyError("Could not write", temporary);
            written += put;
        }
    }
    if (::fsync(output.get()) != 0) throwCopyError("Could not sync", temporary);
    if (output.release() != 0) throwCopyError("Could not close", temporary);
}

bool isSameFile(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    const fs::path resolvedSource = fs::weakly_canonical(source, error);
    if (error) return false;
    const fs::path resolvedDestination = fs::weakly_canonical(destination, error);
    return !error && resolvedSource == resolvedDestination;
}

// Replaces `destination` by a copy of `source` through "<destination>.new", which never outlives
// a failure; a destination that already holds the same bytes is kept as it is.
void installCopy(const fs::path& source, const fs::path& destination) {
    if (!isSameFile(source, destination) && !holdsSameBytes(source, destination)) {
        fs::path temporary = destination;
        temporary += ".new";
        std::error_code ignored;
        fs::remove(temporary, ignored);
        try {
            copyDurably(source, temporary);
            fs::permissions(temporary, privateExecutable, fs::perm_options::replace);
            // rename swaps the old copy for the new one in one step, whether or not one existed.
            fs::rename(temporary, destination);
        } catch (...) {
            fs::remove(temporary, ignored);
            throw;
        }
    }
    fs::permissions(destination, privateExecutable, fs::perm_options::replace);
}

}  // namespace

void installStableHelper(const KivControlHelper& helper) {
    // /proc/self/exe, not argv[0]: the caller of the helper chooses argv[0].
    auto running = currentExecutablePath();
    if (!running) throw HelperError("Could not find the running helper executable.");
    installStableHelper(helper, *running);
}

void installStableHelper(const KivControlHelper& helper, const fs::path& runningExecutable) {
    const fs::path source = fs::absolute(runningExecutable).lexically_normal();
    const fs::path& stableBin = helper.paths().stableBin;
    // Companions first, so that a new stable helper never starts beside a missing or older one.
    for (const auto& program : helperCompanionPrograms()) {
        installCopy(source.parent_path() / program, stableBin / program);
    }
    installCopy(source, helper.paths().stableHelper);
}
