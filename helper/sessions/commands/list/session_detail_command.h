#pragma once
// "claude-session-detail": one coding session's history read from its transcript on disk, the
// newest turns, what was left out, and the hand-off brief for the clipboard. Local files only.

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"
#include "frame/environment.h"

class KivControlHelper;

// The reply's details for `--session` and `--provider`, the agents' files under `home`.
nlohmann::json claudeSessionDetail(const std::filesystem::path& home, const Environment& environment,
                                   const CommandArguments& args);

// Finds the account's home and emits "Session ready" with the details.
void emitClaudeSessionDetail(const KivControlHelper& helper, const CommandArguments& args);
