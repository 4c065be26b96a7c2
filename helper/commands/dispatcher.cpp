// The dispatcher: one subcommand per run, inside the operation lock when it changes the installation.

#include "commands/command_table.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/reply.h"
#include "lease_calls/ended_receipt.h"
#include "pairing/server_text_redaction.h"
#include "state/mutation_lock.h"
#include "state/state_files.h"
#include "status/status_report.h"

void runCommand(KivControlHelper& helper, const Arguments& args) {
    // Before anything can reply, since much of what a reply shows is the server's own words.
    helper.gateRepliesWith(serverTextReplyGate(helper));
    if (args.empty()) throw HelperError("missing command");
    const CommandRow* row = findCommand(args.front());
    const CommandArguments arguments(args, row ? row->arguments : ArgumentRules{});
    helper.appIdentity = appIdentityFromArguments(arguments);
    if (!row) throw HelperError("unknown command: " + args.front());
    helper.answerStatusWith(statusDetails);
    runCommandRow(helper, *row, arguments);
}

namespace {

// Hands the question of the lock a row holds down to the helper while the row runs, and takes it
// back with the lock: a wait deep in the row asks the helper, never the lock's file itself.
class GiveWayHandedDown {
public:
    GiveWayHandedDown(KivControlHelper& helper, const MutationLock& lock) : helper_(helper) {
        helper_.giveWayWhen({[&lock] { return lock.askedForByAnotherCommand(); },
                             [&lock](const auto& stretch) { lock.announce(stretch); }});
    }
    ~GiveWayHandedDown() { helper_.giveWayWhen({}); }
    GiveWayHandedDown(const GiveWayHandedDown&) = delete;
    GiveWayHandedDown& operator=(const GiveWayHandedDown&) = delete;

private:
    KivControlHelper& helper_;
};

}  // namespace

// Every locked run first moves a receipt an earlier release left in the runtime folder into the
// server's folder, whatever the command: from the first command of this release on, removing the
// application no longer takes the key of a stop the server keeps. And whatever the command, its
// refusal names that key when the server waits for it (`lease/ended_receipt.h`).
void runCommandRow(KivControlHelper& helper, const CommandRow& row, const CommandArguments& args) {
    if (row.takesLock && row.beforeLock) {
        const LockedStep step = row.beforeLock(helper, args);
        withMutationLock(helper, [&] {
            moveReceiptIntoServersFolder(helper);
            runNamingALostReceipt(helper, [&] { step(helper); });
        });
    } else if (row.takesLock) {
        const MutationLock lock(helper, row.lockHolding);
        const GiveWayHandedDown handedDown(helper, lock);
        moveReceiptIntoServersFolder(helper);
        runNamingALostReceipt(helper, [&] { row.run(helper, args); });
    } else {
        row.run(helper, args);
    }
}
