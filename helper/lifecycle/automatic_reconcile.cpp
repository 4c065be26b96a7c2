// The recovery agent's minute-by-minute check: keep an adopted server up, settle interrupted
// lifecycle work, start a server wanted running whose agent file is gone, and clear an overdue
// copied token.

#include "lifecycle/automatic_reconcile.h"

#include "frame/give_way.h"
#include "frame/kiv_control_helper.h"
#include "clipboard/clipboard_expiry.h"
#include "clipboard/clipboard_receipt.h"
#include "in_place/in_place_configuration.h"
#include "in_place/in_place_control.h"
#include "in_place/in_place_health.h"
#include "launch/launchd_control.h"
#include "launch/service_loading.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "lifecycle/lost_server_agent.h"
#include "lifecycle/reconcile.h"
#include "lifecycle/server_start_stop.h"
#include "state/state_files.h"
#include "verbs/runtime_state.h"
#include "text/timestamps.h"

namespace {

constexpr double kInPlaceHealthWaitSeconds = 30;

// An adopted server that stopped listening is started again; whether that worked, the next
// minute's check sees. Its failures are never this check's reply; giving way to a command that
// asks for the lock, in the wait for its health, is.
void reviveAdoptedServer(const KivControlHelper& helper) {
    if (ownershipSnapshot(helper).allListenerPIDs().empty()) {
        try {
            const StretchWithoutGivingWay starting(helper, "starting the server", kLaunchctlTimeoutSeconds);
            if (serviceLoaded(helper)) {
                launchctl(helper, {"kickstart", "-k", serviceTarget(helper)});
            } else {
                startInPlace(helper, false);
            }
        } catch (const std::exception&) {
            // Tried again a minute later.
        }
        waitForInPlaceHealth(helper, kInPlaceHealthWaitSeconds);
    }
}

void checkInPlace(KivControlHelper& helper) {
    if (const auto settingsChange = loadInPlaceConfigurationTransaction(helper)) {
        helper.replyWithStatus(restoreInPlaceConfiguration(helper, *settingsChange));
        return;
    }
    reviveAdoptedServer(helper);
    helper.replyWithStatus("In-place recovery check complete");
}

// A copy whose one-shot expiry job never ran (the Mac slept, or the job was lost) is cleared
// here once due; the routine itself leaves the clipboard alone unless it still holds the token.
// A due receipt that no expiry can carry out would refuse every check after it: it is set aside,
// which says it once.
void expireOverdueClipboardCopy(const KivControlHelper& helper) {
    const auto receipt = loadClipboardReceipt(helper);
    if (!receipt || receipt->expiresAt > timestamps::secondsSince2001(helper.clock().now())) return;
    if (expiryCanCarryOut(*receipt)) {
        expireClipboard(helper, CommandArguments(clipboardExpiryArguments(*receipt)));
        return;
    }
    const std::string unusable = "The receipt of a copied pairing token names no expiry Kiv Control can carry out, so it ";
    if (const auto aside = setClipboardReceiptAside(helper)) {
        helper.noteForTheReply(unusable + "was moved to " + helper.redactPath(aside->string()) + ", which you may remove.");
    } else {
        helper.noteForTheReply(unusable + "stands at " + helper.redactPath(helper.paths().clipboardReceiptURL().string()) +
                               " and could not be moved: remove it.");
    }
}

}  // namespace

void automaticReconcile(KivControlHelper& helper) {
    makeWayForTheRecoveryLog(helper);
    if (inPlaceActive(helper)) {
        checkInPlace(helper);
        return;
    }
    if (const auto work = findInterruptedLifecycleWork(helper)) {
        reconcile(helper, *work);
        return;
    }
    // Nothing else brings back a server whose agent file is gone once its job has ended (a restart
    // of the computer): the login step loads only the agents it finds.
    if (serverDownForALostAgent(helper)) {
        giveWayIfAsked(helper);
        helper.progress("The server's launch agent is missing; writing it again and starting the server…");
        start(helper);
        return;
    }
    expireOverdueClipboardCopy(helper);
    helper.replyWithStatus("Recovery check complete; no interrupted lifecycle work found");
}
