#pragma once
// apply-app-update (--detach starts the swap process and answers at once; --swap is that process)
// and complete-app-update (the next launch clears the staged record once the new build runs).

#include "frame/command_arguments.h"

class KivControlHelper;

void emitApplyAppUpdate(KivControlHelper& helper, const CommandArguments& args);
void emitCompleteAppUpdate(KivControlHelper& helper, const CommandArguments& args);
