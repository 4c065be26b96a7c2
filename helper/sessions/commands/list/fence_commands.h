#pragma once
// "fences" lists the threads the server refuses to continue because an earlier turn may or may not
// have arrived; "fence-release" asks it to release one, passing on its demand for confirmation.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitFences(const KivControlHelper& helper);
void emitFenceRelease(const KivControlHelper& helper, const CommandArguments& args);
