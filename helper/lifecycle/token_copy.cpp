// Copies the pairing token to the clipboard with a timed expiry.

#include "lifecycle/token_copy.h"

#include <chrono>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "clipboard/clipboard_receipt.h"
#include "verbs/current_runtime_state.h"
#include "encoding/digests.h"
#include "launch/launchd_control.h"
#include "pairing/pairing_token.h"
#include "clipboard/pasteboard.h"
#include "launch/stable_helper.h"

namespace {

constexpr auto copyLifetime = std::chrono::seconds(60);
constexpr size_t shownDigestLength = 12;

// A previous copy's job would only find its receipt replaced and clear nothing; removing it spares
// a process sleeping for nothing. Whether it is still there does not matter.
void removePreviousExpiryJob(const KivControlHelper& helper) {
    const auto previous = loadClipboardReceipt(helper);
    if (!previous) return;
    try {
        launchctl(helper, {"remove", previous->launchdLabel});
    } catch (const std::exception&) {
    }
}

// Takes the token off the clipboard again, but only if the clipboard still holds it, and forgets
// the receipt, so nothing is left for an expiry that will never come.
void undoCopy(const KivControlHelper& helper, const std::string& digest) {
    std::string current;
    try {
        current = readPasteboard(helper);
    } catch (const std::exception&) {
    }
    if (tokenDigest(current) == digest) {
        try {
            writePasteboard(helper, "");
        } catch (const std::exception&) {
        }
    }
    removeClipboardReceipt(helper);
}

}  // namespace

void copyPairingToken(const KivControlHelper& helper) {
    if (currentRuntimeState(helper) != RuntimeState::managedHealthy) {
        throw HelperError("Pairing is available only after the managed server is fully verified.");
    }
    helper.ensurePrivateDirectory(helper.paths().stableBin());
    installStableHelper(helper);
    helper.emit(true, "Pairing token copied for 60 seconds", copyTokenToPasteboard(helper));
}

nlohmann::json copyTokenToPasteboard(const KivControlHelper& helper) {
    removePreviousExpiryJob(helper);
    const std::string token = readToken(helper);

    const auto expiry = helper.clock().now() + copyLifetime;
    const ClipboardReceipt receipt{.digest = tokenDigest(token),
                                   .expiresAt = timestamps::secondsSince2001(expiry),
                                   .launchdLabel = newClipboardExpiryLabel()};
    helper.ensurePrivateDirectory(helper.paths().support());
    saveClipboardReceipt(helper, receipt);
    writePasteboard(helper, token);

    Arguments submission{"submit", "-l", receipt.launchdLabel, "--", helperCopyToRun(helper).string()};
    const Arguments expiryArguments = clipboardExpiryArguments(receipt);
    submission.insert(submission.end(), expiryArguments.begin(), expiryArguments.end());
    if (launchctl(helper, submission).code != 0) {
        undoCopy(helper, receipt.digest);
        throw HelperError("The token was not copied because automatic pasteboard expiry could not be scheduled.");
    }
    return {{"clipboardReceipt", receipt.digest.substr(0, shownDigestLength)},
            {"expiresAt", timestamps::iso8601UTC(expiry)}};
}
