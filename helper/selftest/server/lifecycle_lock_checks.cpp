#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "process/spawned_child.h"
#include "state/mutation_lock.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"

namespace {

// Far beyond the instant the child needs to take the lock and kill itself, even under sanitizers
// on a loaded machine; a bound all the same, so a hung child cannot hold the run for ever.
constexpr double lockChildTimeLimitSeconds = 30;

// The null device for the child's streams, so its output never mixes into this run's reply line.
class LockChildNullDevice {
public:
    LockChildNullDevice() : descriptor_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        if (descriptor_ < 0) throw HelperError("Could not open the null device for the lock-holder child.");
    }
    ~LockChildNullDevice() { close(descriptor_); }
    LockChildNullDevice(const LockChildNullDevice&) = delete;
    LockChildNullDevice& operator=(const LockChildNullDevice&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

void lifecycleLockChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    const std::filesystem::path lockFile = helper.paths().mutationLockURL();
    const std::filesystem::path marker = helper.paths().runtimeRoot() / "lock-holder-crashed";

    bool contended = false;
    withMutationLock(helper, [&] {
        try {
            withMutationLock(helper, [] {});
        } catch (const std::exception&) {
            contended = true;
        }
    });
    run.expect([&] { return contended; }, "live lifecycle lock contention");

    selfTestWriteFile(lockFile, "dead-pid=999999\n");
    withMutationLock(helper, [] {});
    const std::string leftover = selfTestReadFile(lockFile).value_or("missing");
    run.expect([&] { return leftover.empty(); }, "stale lock metadata cannot block and is truncated after acquisition");

    std::error_code ignored;
    std::filesystem::remove(marker, ignored);
    bool killed = false;
    {
        const LockChildNullDevice nullDevice;
        SpawnedChild child(std::filesystem::read_symlink("/proc/self/exe").string(), {"self-test-lock-crash"},
                           helper.environment(), nullDevice.descriptor());
        // The child kills itself at once; one that hangs instead is stopped here and fails the
        // check, since its SIGKILL would then be ours.
        const bool endedByItself = child.waitForTermination(lockChildTimeLimitSeconds);
        if (!endedByItself) {
            child.signalGroup(SIGKILL);
            child.waitForTermination(lockChildTimeLimitSeconds);
        }
        killed = endedByItself && child.endedBySignal() && child.terminationCode() == SIGKILL;
    }
    run.expect([&] { return killed && std::filesystem::exists(marker); },
               "lock-holder subprocess acquired the lock and crashed under SIGKILL");

    withMutationLock(helper, [] {});
    run.expect([] { return true; }, "kernel lock is immediately reacquired after holder crash");
}
