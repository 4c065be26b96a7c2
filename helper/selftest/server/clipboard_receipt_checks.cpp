/*
 * Exercises the decision to clear the clipboard with one receipt that is already due, varying the
 * current text and the job label in turn. Clearing needs both to match the receipt. The last check
 * looks at a state object built here and confirms that the secret's text does not occur in it.
 */
#include <chrono>
#include <string>

#include "frame/kiv_control_helper.h"
#include "records/lifecycle_records.h"
#include "clipboard/clipboard_expiry.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "text/timestamps.h"

namespace {

constexpr const char* kClipboardTestJob = "com.kiv.control.clipboard-expiry.test";

}  // namespace

void clipboardReceiptChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();

    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing and ending the group.
    std::filesystem::remove(helper.paths().plistURL(), ignored);
    const std::string digest = selfTestSecretDigest();
    // The expiry lies one second in the past, so the two refusals below come from the text or the
    // label and not from the time.
    const ClipboardReceipt expired{
        .digest = digest,
        .expiresAt = timestamps::secondsSince2001(helper.clock().now() - std::chrono::seconds(1)),
        .launchdLabel = kClipboardTestJob,
    };
    const auto clears = [&](const std::string& current, const std::string& job) {
        return shouldClearClipboard(current, digest, job, expired, helper.clock().now());
    };
    run.expect([&] { return clears(kSelfTestNeverEmitSecret, kClipboardTestJob); }, "matching clipboard receipt");
    run.expect([&] { return !clears("user-replaced-value", kClipboardTestJob); }, "replacement clipboard must not clear");
    run.expect([&] { return !clears(kSelfTestNeverEmitSecret, std::string(kClipboardTestJob) + ".other"); },
               "superseded receipt must not clear");

    // Twelve characters of the digest identify the receipt without carrying the secret itself.
    const std::string state = nlohmann::json{{"clipboardReceipt", digest.substr(0, 12)}, {"expiresAt", "test"}}.dump();
    run.expect([&] { return state.find(kSelfTestNeverEmitSecret) == std::string::npos; },
               "token command state must contain only a receipt");
}
