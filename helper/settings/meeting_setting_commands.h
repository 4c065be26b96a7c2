#pragma once
// The meeting and transcription switches of the settings card: each turns the user's choice into
// environment keys, proves that the server (running, or stopped and new enough) understands the
// setting, and hands the change to the apply routine, whose reply it sends.

#include <map>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// The environment builders, also used by the self-test. Each trims and lower-cases the setting
// and throws its command's "Unknown …" sentence for anything it does not accept.
// "balanced" or "max": the tier, preview and commit models and the progressive HQ thread count.
std::map<std::string, std::string> transcriptionTierEnvironment(const std::string& setting);
// "on": Metal "1", force-CPU "0"; "off": Metal "0", force-CPU "1".
std::map<std::string, std::string> idleMetalHqEnvironment(const std::string& setting);
// "on" or "off": the adaptive playback key as "1" or "0".
std::map<std::string, std::string> adaptiveAudioCleanupEnvironment(const std::string& setting);

// The six commands, each with the whole argument list (the subcommand first).
void setTranscriptionTier(KivControlHelper& helper, const CommandArguments& args);
void setBackgroundJobs(KivControlHelper& helper, const CommandArguments& args);
void setMeetingPreview(KivControlHelper& helper, const CommandArguments& args);
void setIdleMetalHq(KivControlHelper& helper, const CommandArguments& args);
void setAdaptiveAudioCleanup(KivControlHelper& helper, const CommandArguments& args);
void setVideoUploadV2(KivControlHelper& helper, const CommandArguments& args);
