#pragma once
// The voice profiles the server recognises people by: the list ("voice-profiles"), the directory
// with each profile's meeting history ("voice-directory", the bare list on older servers), folding
// one profile into another across every meeting ("voice-merge", a preview until confirmed), and
// the meetings whose unrecognised audio is still held ("voice-ext-audio").

#include "frame/command_arguments.h"

class KivControlHelper;

void emitVoiceProfiles(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceDirectory(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceMerge(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceExtAudio(const KivControlHelper& helper, const CommandArguments& args);
