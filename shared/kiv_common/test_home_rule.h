#pragma once
// The rule that decides whether a process works in a test home, shared by the helper and
// kiv-launchd so that both honour their test-only overrides in the same homes: a test home
// (KIV_CONTROL_TEST_HOME) is honoured only when it lies under /tmp/ once normalised and with
// symbolic links resolved, so "/tmp/../home/x" or a link from /tmp into a real home never reaches
// a user's files. A real home that merely lies under /tmp is no test home.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The lexically normalised test home when KIV_CONTROL_TEST_HOME is honoured; nothing otherwise.
std::optional<std::filesystem::path> honouredTestHome(const std::map<std::string, std::string>& environment);
