// Installs the stable helper copy and its companion programs.

#include "launch/stable_helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "frame/helper_error.h"
#include "kiv_common/owned_descriptor.h"
#include "frame/kiv_control_helper.h"
#include "platform/helper_companions.h"
#include "platform/process_table.h"
#include "encoding/digests.h"
#include "files/full_disk.h"

namespace fs = std::filesystem;

namespace {

constexpr fs::perms privateExecutable = fs::perms::owner_all;

// What a user reads when a copy stops for want of space.
constexpr const char* kCopyStep = "Could not copy the Kiv Control helper to its own folder.";

// The file system's error as the library copy gave it, unless the disk is full.
[[noreturn]] void throwCopyError(const char* what, const fs::path& file) {
    const int error = errno;
    if (isFullDiskCode(error)) throw FullDiskError(kCopyStep, file);
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// Whether `destination` is a file (not a link) holding the bytes of `source`; no when either
// cannot be read.
bool holdsSameBytes(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (fs::is_symlink(destination, error) || error) return false;
    const auto sourceSize = fs::file_size(source, error);
    if (error || fs::file_size(destination, error) != sourceSize || error) return false;
    try {
        return sha256(source) == sha256(destination);
    } catch (const HelperError&) {
        return false;
    }
}

// Writes the source's bytes into the new file `temporary` and flushes them: a crash right after
// the rename must not leave an empty or partial program behind. The platform's own error of each
// step is passed on (a full disk in the user's words), not the short-copy "Input/output error" of a
// library copy.
void copyDurably(const fs::path& source, const fs::path& temporary) {
    OwnedDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) throwCopyError("Could not open", source);
    OwnedDescriptor output(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (output.get() < 0) throwCopyError("Could not create", temporary);
    std::vector<char> block(1 << 16);
    for (;;) {
        const ssize_t got = ::read(input.get(), block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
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
    if (output.close() != 0) throwCopyError("Could not close", temporary);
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
void replaceCopy(const fs::path& source, const fs::path& destination) {
    fs::path temporary = destination;
    temporary += ".new";
    // One left by a run that was killed half-way.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (holdsSameBytes(source, destination)) return;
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

void installCopy(const fs::path& source, const fs::path& destination) {
    if (!isSameFile(source, destination)) replaceCopy(source, destination);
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
    const fs::path& stableBin = helper.paths().stableBin();
    // Companions first, so that a new stable helper never starts beside a missing or older one.
    for (const auto& program : helperCompanionPrograms()) {
        installCopy(source.parent_path() / program, stableBin / program);
    }
    installCopy(source, helper.paths().stableHelper());
}

bool runnableProgram(const fs::path& program) {
    std::error_code error;
    return ::access(program.c_str(), X_OK) == 0 && fs::is_regular_file(program, error);
}

fs::path helperCopyToRun(const KivControlHelper& helper) { return helperCopyToRun(helper, currentExecutablePath()); }

fs::path helperCopyToRun(const KivControlHelper& helper, const std::optional<fs::path>& runningExecutable) {
    const fs::path& stable = helper.paths().stableHelper();
    std::error_code error;
    if (!fs::exists(stable, error) || runnableProgram(stable)) return stable;
    if (runningExecutable && runningExecutable->filename() == stable.filename() && runnableProgram(*runningExecutable)) {
        return *runningExecutable;
    }
    return stable;
}
