#pragma once
// stage-app-update: downloads the feed's newest build, proves it against the published digest,
// unpacks and checks it, and records it in "pending.json" without touching the running application.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitStageAppUpdate(KivControlHelper& helper, const CommandArguments& args);
