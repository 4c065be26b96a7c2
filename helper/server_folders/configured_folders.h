#pragma once
// The folders the server is configured with, as the status reply and the doctor show them: the
// meetings library, the context bridge's scripts folder and a bridge the server does not use. Only
// reads; nothing here fails. The work folder is state/'s (`state/work_folder.h`).

#include <optional>
#include <string>

#include "records/runtime_records.h"
#include "server_folders/meetings_library.h"
#include "server_folders/server_environment.h"

class KivControlHelper;

// The meetings library: per environment, the manifest's first and then the launch agent's, a
// meetings root in month layout or unusable wins, then a valid operations folder, then a
// multi-domain meetings root, then a multi-domain parent of the scripts folder.
std::optional<MeetingsDirectoryInspection> configuredMeetingsDirectoryInspection(
    const ServerEnvironmentSources& sources);
std::optional<MeetingsDirectoryInspection> configuredMeetingsDirectoryInspection(const KivControlHelper& helper);

// The path of that inspection.
std::optional<std::string> configuredOperationsDirectory(const KivControlHelper& helper);

// The configured KIV_SCRIPTS_DIR (manifest first) that holds a working bridge, links resolved.
std::optional<std::string> configuredContextScriptsDirectory(const ServerEnvironmentSources& sources);
std::optional<std::string> configuredContextScriptsDirectory(const KivControlHelper& helper);

// A working bridge in "operations/scripts" or "scripts" of the work folder, of the operations
// folder's parent or of the operations folder, when the server is told of no scripts folder at all.
std::optional<std::string> dormantBridgeScriptsDirectory(const std::optional<RuntimeManifest>& manifest,
                                                         const ServerEnvironmentSources& sources);
