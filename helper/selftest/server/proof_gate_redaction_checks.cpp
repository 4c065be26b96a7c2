/*
 * Checks the version comparison behind the restart-proof gate and the replacement of private paths
 * in reports. Each case is a pure call with literal input, except the home path, which comes from
 * the helper.
 */
#include <string>

#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "status/doctor_redaction.h"

namespace {

// A value that is not a string counts as a mismatch.
bool redactedAs(const nlohmann::json& shown, const std::string& text) { return shown.is_string() && shown == text; }

}  // namespace

void proofGateAndRedactionChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    // An equal version passes, and 6.16.0 passes although its last part is smaller, because the
    // middle part decides first.
    run.expect([] { return versionAtLeast("6.15.2", "6.15.2") && versionAtLeast("6.16.0", "6.15.2"); },
               "transactional proof version gate");
    // Text that is no version counts as too old.
    run.expect([] { return !versionAtLeast("6.15.1", "6.15.2") && !versionAtLeast("invalid", "6.15.2"); },
               "legacy proof compatibility gate");
    run.expect([&] { return helper.redactPath((helper.home() / "workspace").string()) == "~/workspace"; },
               "home path redaction");
    run.expect(
        [] {
            // Comparing the whole result proves that no part of the path remains beside the label.
            return redactedAs(redactedConfiguredPath("/Users/private/KIV/operations", "configured meetings library"),
                              "<configured meetings library>");
        },
        "report operations path redaction");
    run.expect(
        [] {
            return redactedAs(
                redactedConfiguredPath("/Users/private/KIV/operations/scripts", "configured KIV Data bridge"),
                "<configured KIV Data bridge>");
        },
        "report context path redaction");
}
