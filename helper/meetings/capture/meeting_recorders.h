#pragma once
// The outside meeting recorders whose meetings the server can import, and which of them this
// machine has installed ("meeting-recorders-detect"; no server call).

#include <array>

#include "frame/command_arguments.h"

class KivControlHelper;

struct MeetingRecorder {
    const char* id;
    const char* name;
    const char* bundleId;
};

inline constexpr std::array<MeetingRecorder, 1> knownMeetingRecorders{{
    {"fireflies", "Fireflies", "ai.fireflies.desktop"},
}};

void emitMeetingRecordersDetect(const KivControlHelper& helper, const CommandArguments& args);
