/*
 * Runs small shell scripts through the helper's program runner to pin how it drains output,
 * enforces its timeout and refuses output that stays open. It then checks the loopback port choice
 * and the default-on feature gate as plain functions of their input. The shell cases run real
 * processes and two of them measure uptime, so their limits leave room for a slow machine. Between
 * the port and gate checks the group also builds the operations tree.
 */
#include <string>

#include "frame/environment.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "process/child_process.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "status/server_features.h"

namespace {

// The timeout is in seconds and is handed to the runner, which throws when it refuses a script.
CommandResult childShell(const KivControlHelper& helper, const std::string& script, double timeout) {
    ExecuteOptions options;
    options.timeout = timeout;
    return runProgram(helper, "/bin/sh", {"-c", script}, options);
}

// Whether the runner refused the script with an error that names `phrase`.
bool childShellRefusedWith(const KivControlHelper& helper, const std::string& script, double timeout,
                           const std::string& phrase) {
    // A script that completes yields no error text, so it counts as not refused.
    const std::optional<std::string> error = errorTextOf([&] { childShell(helper, script, timeout); });
    return error && error->find(phrase) != std::string::npos;
}

}  // namespace

void childProcessPortAndFeatureGateChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();

    // The expected size is 262144 zero bytes plus the three of END, 262147 in all. That is more
    // than a pipe usually buffers, so a runner that waited for the exit before reading would leave
    // the child blocked.
    const CommandResult large = childShell(helper, "head -c 262144 /dev/zero; printf END >&2; exit 7", 5);
    run.expect([&] { return large.code == 7 && large.output.size() == 262147 && large.output.ends_with("END"); },
               "large child output drains before exit without losing stderr");

    // The shell closes both streams and lives on for 0.1 seconds, so the reader meets end of file
    // while the child still runs.
    const CommandResult early = childShell(helper, "exec 1>&- 2>&-; sleep 0.1", 2);
    run.expect([&] { return early.code == 0 && early.output.empty(); },
               "output EOF before child exit does not spin or hang");

    double started = helper.clock().uptime();
    const bool undrained = childShellRefusedWith(helper, "sleep 3 & exit 0", 5, "output did not close");
    // The background sleep inherits the output and holds it for 3 seconds after the shell has
    // exited. A result within 2.5 seconds shows that the runner did not wait for it.
    run.expect([&] { return undrained && helper.clock().uptime() - started < 2.5; },
               "descendant-held output is refused within bounded drain grace");

    // Reusing `started` relies on expect having evaluated the lambda above, which holds it by
    // reference.
    started = helper.clock().uptime();
    const bool killed = childShellRefusedWith(helper, "trap '' TERM; while :; do sleep 0.1; done", 0.1, "timed out");
    run.expect([&] { return killed && helper.clock().uptime() - started < 5; },
               "TERM-resistant direct child is killed within bounded cleanup");

    // The port alone changes nothing: without a test home beside it, the default 3141 stands.
    run.expect([] { return loopbackAPIPort({{"KIV_CONTROL_TEST_API_PORT", "13141"}}) == 3141; },
               "production ignores test server override");
    run.expect(
        [] {
            return loopbackAPIPort(
                       {{"KIV_CONTROL_TEST_HOME", "/tmp/kiv-qa/home"}, {"KIV_CONTROL_TEST_API_PORT", "13141"}}) == 13141;
        },
        "isolated helper can reach isolated loopback server");
    // 70000 exceeds 65535, the highest TCP port, so the default is used even with a test home set.
    run.expect(
        [] {
            return loopbackAPIPort(
                       {{"KIV_CONTROL_TEST_HOME", "/tmp/kiv-qa/home"}, {"KIV_CONTROL_TEST_API_PORT", "70000"}}) == 3141;
        },
        "invalid test port is rejected");

    makeSelfTestOperationsTree(run);
    run.expect([] { return featureGateDefaultOn(std::nullopt); },
               "an absent key must resolve ON -- this is the bug that shipped");
    run.expect([] { return featureGateDefaultOn(""); }, "an empty value must resolve ON");
    run.expect([] { return featureGateDefaultOn("1"); }, "an explicit 1 must resolve ON");
    run.expect([] { return featureGateDefaultOn("true"); }, "a stray truthy value must resolve ON, never silently OFF");
    run.expect([] { return !featureGateDefaultOn("0"); },
               "a literal 0 is the ONLY value that turns a default-on gate off");
}
