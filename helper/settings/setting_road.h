#pragma once
// What every setting command does around its own decision: read its one argument, normalise it,
// look for proof that the server understands the setting, and hand the change to the managed or
// the in-place apply routine, whichever owns the server.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "settings/environment_change.h"

class KivControlHelper;

// The first argument after the subcommand's name, whatever it begins with (a folder may be named
// "--x", so the command's row declares it positional); throws HelperError `missingMessage` without one.
std::string requiredArgument(const CommandArguments& args, const std::string& missingMessage);

// Trimmed of white space and line breaks at both ends and lower-cased (ASCII letters).
std::string normalisedSetting(const std::string& raw);

// "1" for "on", "0" for "off" (after normalising); nothing for anything else.
std::optional<std::string> switchDigit(const std::string& raw);

// The server's health body (GET /api/health, no token, any status), or nothing when it does not
// answer with a JSON object within `timeoutSeconds`.
std::optional<nlohmann::json> healthProbe(const KivControlHelper& helper, int timeoutSeconds = 12);

// The active manifest says the user stopped the server and names a version at least `minimum`:
// a stopped server new enough takes the change at its next Start.
bool stoppedManifestProves(const KivControlHelper& helper, const std::string& minimum);

// Applies the change to the managed server when a manifest exists, else to the adopted server
// when one is managed in place; throws "Install the managed server or choose Manage in place
// first." when neither.
AppliedChange applyEnvironmentChange(KivControlHelper& helper, const EnvironmentChange& change);
