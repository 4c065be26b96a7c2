// Installs the stable helper copy and its companion programs.

#include "runtime/stable_helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "platform/helper_companions.h"
#include "platform/process_table.h"

namespace fs = std::filesystem;

namespace {

constexpr fs::perms privateExecutable = fs::perms::owner_all;

// A crash right after the rename must not leave an empty or partial program behind.
void flushToDisk(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "Could not open " + file.string());
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (result != 0) throw std::system_error(error, std::generic_category(), "Could not sync " + file.string());
}

bool isSameFile(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    const fs::path resolvedSource = fs::weakly_canonical(source, error);
    if (error) return false;
    const fs::path resolvedDestination = fs::weakly_canonical(destination, error);
    return !error && resolvedSource == resolvedDestination;
}

void installCopy(const fs::path& source, const fs::path& destination) {
    if (!isSameFile(source, destination)) {
        fs::path temporary = destination;
        temporary += ".new";
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fs::copy_file(source, temporary);
        fs::permissions(temporary, privateExecutable, fs::perm_options::replace);
        flushToDisk(temporary);
        // rename swaps the old copy for the new one in one step, whether or not one existed.
        fs::rename(temporary, destination);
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
