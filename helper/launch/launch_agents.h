#pragma once
// The two launch agent property lists the helper owns: the server's, which runs the active
// generation under node, and the recovery agent's, which runs "reconcile-automatic" from the
// stable helper copy every minute (from the running helper's own where the stable copy cannot run,
// helperCopyToRun). Both are written whole in XML form with mode 0600, so launchd
// never reads a half-written file.

#include <optional>
#include <string>

#include "frame/environment.h"
#include "records/runtime_records.h"
#include "frame/property_list.h"
#include "generations/generation_layout.h"

class KivControlHelper;

// The server agent's ten keys for a generation's layout, its node and its launch environment;
// KIV_GLASSES_APP_DIR is set to the package root whatever the environment held.
PropertyListDictionary serverLaunchAgent(const KivControlHelper& helper, const RuntimePaths& layout,
                                         const std::string& node, Environment environment);

// The recovery agent's eight keys.
PropertyListDictionary recoveryLaunchAgent(const KivControlHelper& helper);

// Verifies the manifest's generation and node, then writes the server agent to plistURL. Nothing
// is written on any failure: the errors of verifyGeneration, "Node.js not found", "Configured
// Node.js is unavailable or too old.", the errors of launchEnvironment, "Could not serialize the
// launch agent property list." and those of atomicWriteData. A loaded job keeps its old
// definition until it is booted out and bootstrapped again.
void writeLaunchAgent(const KivControlHelper& helper, const RuntimeManifest& manifest);

// Writes the recovery agent to recoveryPlistURL; false when the file already held exactly these
// bytes, which are then left as they are (nothing is written, so a full disk does not stop it).
bool writeRecoveryLaunchAgent(const KivControlHelper& helper);

// Whether the stable helper copy exists and the recovery agent on disk has the expected label,
// program arguments (the stable copy's, or those of the copy that runs in its place,
// helperCopyToRun), RunAtLoad and StartInterval. The other keys are not examined, nor whether
// launchd has the job loaded.
bool recoveryLaunchAgentValid(const KivControlHelper& helper);

// The server agent file's bytes exactly as they are, so that a failed switch can put a legacy
// agent back unchanged; nothing when the file cannot be read.
std::optional<std::string> launchAgentPlistBytes(const KivControlHelper& helper);

// Writes bytes taken by launchAgentPlistBytes back to plistURL, byte for byte, with mode 0600.
void restoreLaunchAgentPlist(const KivControlHelper& helper, const std::string& bytes);
