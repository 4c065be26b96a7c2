/*
 * Runs one subcommand: the identity is set from the arguments before the row's handler starts, and
 * an empty list or unknown name throws HelperError.
 */
#include "frame/command_table.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/reply.h"

void KivControlHelper::run(const Arguments& args) {
    if (args.empty()) throw HelperError("missing command");
    appIdentity = appIdentityFromArguments(args);
    const CommandRow* row = findCommand(args.front());
    if (!row) throw HelperError("unknown command: " + args.front());
    row->run(*this, args);
}
