// The dispatcher: one subcommand per run, inside the operation lock when it changes the installation.

#include "commands/command_table.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/reply.h"
#include "lease/ended_receipt.h"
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
        withMutationLock(
            helper,
            [&] {
                moveReceiptIntoServersFolder(helper);
                runNamingALostReceipt(helper, [&] { row.run(helper, args); });
            },
            row.lockHolding);
    } else {
        row.run(helper, args);
    }
}
