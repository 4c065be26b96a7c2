#pragma once
// The "install" and "update" subcommands: put a new server generation in place and make it the
// running managed server in one crash-safe transaction. The release is staged and verified while
// the old server keeps running; the switch is recorded before the old server is touched; a failed
// switch puts the previous runtime back; a crash leaves a record that repair finishes or undoes.

#include <optional>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// Installs `requestedVersion` ("latest" or a server version) with the given work folder (else the
// configured one) and emits "Kiv Glasses Server <version> installed and verified" with the status
// report. Throws HelperError: the refusals of the checks before staging, the staging errors, and
// after a failed switch "Update failed. <restore sentence> Original error: <error>" (or the
// restore's own error, the transaction then left for repair).
void install(KivControlHelper& helper, const std::string& requestedVersion,
             const std::optional<std::string>& workDirectory);

// "install": its "--version" (default "latest") and "--workdir" options.
void installCommand(KivControlHelper& helper, const CommandArguments& args);

// "update": the latest release, with the active manifest's work folder.
void updateCommand(KivControlHelper& helper);
