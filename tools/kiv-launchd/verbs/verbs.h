#pragma once
// The launchctl verbs kiv-launchd implements. Each takes the operands after its verb name and returns
// the exit status; failures are thrown as LaunchdFailure.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "supervisor/command_context.h"

using Operands = std::vector<std::string>;

int bootstrapVerb(const Operands& operands, const CommandContext& context);
int bootoutVerb(const Operands& operands, const CommandContext& context);
int submitVerb(const Operands& operands, const CommandContext& context);
int removeVerb(const Operands& operands, const CommandContext& context);
int kickstartVerb(const Operands& operands, const CommandContext& context);
int enableVerb(const Operands& operands, const CommandContext& context);
int disableVerb(const Operands& operands, const CommandContext& context);
int printVerb(const Operands& operands, const CommandContext& context);
int printDisabledVerb(const Operands& operands, const CommandContext& context);
int listVerb(const Operands& operands, const CommandContext& context);
int loginVerb(const Operands& operands, const CommandContext& context);

// Finds the verb named first and runs it with the rest.
int runCommand(const std::vector<std::string>& arguments, const CommandContext& context);

// Runs `command` and answers its exit status; a failure's text goes to `errors` once `out` is
// flushed, with launchctl's exit status for it (1 for an unexpected error).
int runReportingFailure(const std::function<int()>& command, std::ostream& out, std::ostream& errors);
