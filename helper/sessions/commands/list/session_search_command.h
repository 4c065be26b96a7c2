#pragma once
// "claude-sessions-search": the server's keyword and meaning search of the user's coding sessions,
// or, when the server cannot answer, the helper's own keyword search with the reason named.

#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// The value of --limit: a whole decimal number clamped to 1...50, else 20.
int sessionSearchLimit(const CommandArguments& args);
// "/api/agent-sessions/search?q=<escaped query>&limit=<limit>".
std::string sessionSearchPath(const std::string& query, int limit);

void emitClaudeSessionsSearch(const KivControlHelper& helper, const CommandArguments& args);
