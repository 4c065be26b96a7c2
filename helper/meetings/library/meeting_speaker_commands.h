#pragma once
// The speaker review of one meeting: who spoke ("meeting-speakers"), its content
// ("meeting-content"), and the corrections: rename a label ("meeting-relabel"), remove a voice
// ("meeting-deattribute"), each first a dry run and then applied, and confirm a label
// ("meeting-confirm").

#include "frame/command_arguments.h"

class KivControlHelper;

void emitMeetingSpeakers(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingContent(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingRelabel(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingDeattribute(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingConfirm(const KivControlHelper& helper, const CommandArguments& args);
