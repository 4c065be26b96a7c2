#pragma once
// "check-app-update": whether the update feed lists a newer build for this installation, with the
// publisher's notice and switch. Every outcome is an ok reply whose reason names it; nothing is
// written.

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"
#include "updates/update_feed.h"

class KivControlHelper;

struct AppUpdateCheckReply {
    std::string message;
    nlohmann::json details;
};

// The reply for a feed document (or none when it could not be read).
AppUpdateCheckReply appUpdateCheckReply(const std::optional<nlohmann::json>& document, const std::string& currentVersion,
                                        std::int64_t currentBuild, const std::string& source);

void emitAppUpdateCheck(KivControlHelper& helper, const CommandArguments& args);
