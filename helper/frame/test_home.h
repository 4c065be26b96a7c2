#pragma once
// The test override of the home folder. A test home is honoured only when it lies under /tmp/
// once normalised and with symbolic links resolved, so "/tmp/../home/x" or a link from /tmp into
// a real home never reaches a user's files. The loopback client's test port follows the same test.

#include <filesystem>
#include <optional>

#include "frame/environment.h"

// The lexically normalised test home when KIV_CONTROL_TEST_HOME is honoured; nothing otherwise.
std::optional<std::filesystem::path> honouredTestHome(const Environment& environment);
