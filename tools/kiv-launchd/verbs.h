#pragma once
// The launchctl verbs kiv-launchd implements. Each takes the operands after its verb name and returns
// the exit status; failures are thrown as LaunchdFailure.

#include <string>
#include <vector>

#include "command_context.h"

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

// Finds the verb named first and runs it with the rest.
int runCommand(const std::vector<std::string>& arguments, const CommandContext& context);
