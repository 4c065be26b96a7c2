#pragma once
// Importing Fireflies meetings on the server: start an import over a window of days
// ("meeting-import-run", the server answers 202 and works in the background) and change whether
// it keeps importing and on which plan ("meeting-import-settings").

#include <array>

#include "frame/command_arguments.h"

class KivControlHelper;

inline constexpr std::array<int, 3> importWindowDays{7, 30, 90};

void emitMeetingImportRun(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingImportSettings(const KivControlHelper& helper, const CommandArguments& args);
