#pragma once
// The launch PATH of the managed server and of the node tools the helper runs (npm above all).

#include <string>
#include <vector>

#include "frame/environment.h"

class KivControlHelper;

// The folders of the launch PATH for `node`, standardized, each once: its own folder, the coding
// tools' folders, the usual user folders, folders of the launch agent's PATH that hold a coding
// tool, then the system's.
std::vector<std::string> launchPathDirectories(const KivControlHelper& helper, const std::string& node);

// Those folders as a PATH value, the one the server is launched with.
std::string launchPath(const KivControlHelper& helper, const std::string& node);

// The helper's environment with that PATH, for running npm and its kind; npm's update notice and
// Node's own warnings off.
Environment nodeToolEnvironment(const KivControlHelper& helper, const std::string& node);
