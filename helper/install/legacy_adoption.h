#pragma once
// The "adopt" subcommand: replace a server run by the recognised legacy launch agent with a managed
// generation. The legacy server is stopped only when it runs no glasses work; the install then
// keeps the legacy agent's file in its record, so that a failed switch puts it back.

#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// Stops the recognised legacy agent when it runs and owns its listeners with no work in flight,
// then installs `requestedVersion` with no work folder option; the reply and errors are the
// install's. Throws HelperError "Adoption requires the exact recognized legacy LaunchAgent
// shape.", "Running legacy adoption is unsupported. …", "Finish active glasses work before
// switching the running legacy server to managed npm." or "Legacy LaunchAgent stopped, but ports
// 3141/3143 are still owned. Clear them before adoption."; once stopped, the legacy server stays
// stopped whatever fails after.
void adoptLegacy(KivControlHelper& helper, const std::string& requestedVersion);

// "adopt": its "--version" option (default "latest").
void adoptCommand(KivControlHelper& helper, const CommandArguments& args);
