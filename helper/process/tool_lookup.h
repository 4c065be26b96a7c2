#pragma once
// Finding the programs the helper runs: its own PATH is often short (started by the application,
// by launchd or from a terminal), so node, npm and the coding tools are looked for in the places
// they are installed to as well.

#include <optional>
#include <string>
#include <vector>

class KivControlHelper;

// Where `name` is looked for, in order: PATH, then the usual install folders (nvm's versions for
// node and npm, newest first; the Codex application for codex).
std::vector<std::string> executableCandidates(const KivControlHelper& helper, const std::string& name);
// The first candidate that is a regular file this user may run.
std::optional<std::string> findExecutable(const KivControlHelper& helper, const std::string& name);
// The Cursor agent: KIV_CURSOR_AGENT_BIN when it names a program, else "agent" found as above.
std::optional<std::string> resolveAgentBinary(const KivControlHelper& helper);

// An existing regular file (links followed) that this user may run.
bool isExecutableFile(const std::string& path);
// A colon-separated search path's non-empty entries.
std::vector<std::string> splitSearchPath(const std::string& text);
// Appends `item` unless the list holds it already.
void appendUnique(std::vector<std::string>& list, const std::string& item);
std::string joinedSearchPath(const std::vector<std::string>& items, char separator);
