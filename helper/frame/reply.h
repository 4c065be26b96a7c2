#pragma once
// The one-line JSON reply and the global options that record the calling application.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/command_arguments.h"

// {"details":…,"message":…,"ok":…} with sorted keys and no spaces, without the line feed.
std::string replyLine(bool ok, const std::string& message, nlohmann::json details);

// "1.4 (build 77)" from --current-version 1.4 --current-build 77; nothing without a version.
std::optional<std::string> appIdentityFromArguments(const CommandArguments& args);
