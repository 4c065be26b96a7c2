#include "selftest/command/self_test_command.h"

#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "files/durable_write.h"
#include "state/mutation_lock.h"
#include "selftest/command/self_test_catalogue.h"
#include "selftest/run/self_test_run.h"

namespace {

// The checks write fixtures into the helper's home, remove its pairing token and launch agent, and
// the lock child kills itself: never outside a home the frame itself honours as a test home.
void requireIsolatedTestHome(const KivControlHelper& helper) {
    if (!honouredTestHome(helper.environment()))
        throw HelperError("self-test lock harness requires an isolated temporary home");
}

}  // namespace

void selfTest(KivControlHelper& helper) {
    requireIsolatedTestHome(helper);
    SelfTestRun run(helper);
    for (SelfTestChecks checks : selfTestCatalogue()) checks(run);
    // The reply goes out before the clean-up steps run, when `run` is left.
    helper.emit(true, std::to_string(run.passes()) + " deterministic helper tests passed",
                nlohmann::json{{"tests", run.passes()}});
}

void selfTestLockCrash(KivControlHelper& helper) {
    requireIsolatedTestHome(helper);
    withMutationLock(helper, [&] {
        atomicWriteData("locked\n", helper.paths().runtimeRoot() / "lock-holder-crashed", 0600);
        // Dies here, before the lock's release: the kernel must drop the lock with the process.
        kill(getpid(), SIGKILL);
    });
}
