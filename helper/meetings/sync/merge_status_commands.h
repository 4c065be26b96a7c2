#pragma once
// The import pane's status reads: the Fireflies key ("fireflies-key-status"), the import
// ("meeting-import-status") and the merge engine ("meeting-engine-status"), each the server's
// answer with the helper's `routeState`; and the engine's mode ("meeting-engine-mode": "advise"
// only suggests merges, "apply" carries them out).

#include "frame/command_arguments.h"

class KivControlHelper;

void emitFirefliesKeyStatus(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingImportStatus(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingEngineStatus(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingEngineMode(const KivControlHelper& helper, const CommandArguments& args);
