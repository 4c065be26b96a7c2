#pragma once
// "set-workdir": the user's workspace the server works in, as KIV_WORKDIR and
// DIROR_EROREZE_REDUVUV. The managed server takes it as its manifest's work folder through the
// managed settings transaction; an adopted server gets both keys rewritten in its own launch agent.

#include <string>

#include "frame/command_arguments.h"
#include "records/runtime_records.h"
#include "settings/environment_change.h"

class KivControlHelper;

// The command: validates the folder, chooses the road and emits its reply. Throws "missing work
// directory", the work folder's own refusals, "Selected work folder does not exist." for an empty
// argument, and "Choose Manage in place first. Kiv Control will not rewrite an unadopted
// LaunchAgent." with neither a manifest nor an adopted server.
void setWorkDirectory(KivControlHelper& helper, const CommandArguments& args);

// The managed road for an already validated folder.
AppliedChange applyManagedWorkDirectory(KivControlHelper& helper, const std::string& folder,
                                        const RuntimeManifest& current);

// The in-place road for an already validated folder.
AppliedChange applyInPlaceWorkDirectory(KivControlHelper& helper, const std::string& folder);

// The adopted launch agent with both work folder keys set to `folder`, as XML bytes; throws the
// recognised-shape sentence.
std::string inPlaceCandidatePlist(const KivControlHelper& helper, const std::string& folder);
