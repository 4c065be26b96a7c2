#pragma once
// The coding-session and local-model settings: Claude sessions (with their names), Continue agent
// threads, and the pinned Ollama model. Each follows the course of the meeting switches; only
// Continue agent threads asks the server for proof first.

#include <map>
#include <set>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// Keys to set and keys to remove.
struct EnvironmentEdit {
    std::map<std::string, std::string> values;
    std::set<std::string> removing;
    bool operator==(const EnvironmentEdit&) const = default;
};

// "on" or "off" (trimmed, lower-cased) as KIV_THREAD_ATTACH_ENABLED "1" or "0", removing nothing.
// Throws "Unknown Continue agent threads setting. Choose On or Off.".
EnvironmentEdit threadAttachEnvironment(const std::string& setting);

// A model tag pinned as KIV_OLLAMA_MODEL (trimmed, case kept); an empty argument or "automatic"
// in any case removes the pin. Throws "That model tag is not something Kiv can pin." for a tag
// longer than 128 characters or outside letters, digits and "._:/-" (a letter or digit first).
EnvironmentEdit ollamaModelEnvironment(const std::string& setting);

void setClaudeSessions(KivControlHelper& helper, const CommandArguments& args);
void setThreadAttach(KivControlHelper& helper, const CommandArguments& args);
void setOllamaModel(KivControlHelper& helper, const CommandArguments& args);
