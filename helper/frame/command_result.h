#pragma once
// The outcome of a child program run by KivControlHelper::execute.

#include <cstdint>
#include <optional>
#include <string>

#include "frame/environment.h"

struct CommandResult {
    std::int32_t code = 0;
    std::string output;
};

struct ExecuteOptions {
    // false: capture stdout and stderr together; true: append them to the helper log.
    bool log = false;
    // nullopt: the child inherits the helper's environment; a map: the child's whole environment.
    std::optional<Environment> environment;
    double timeout = 0;
    std::optional<std::string> heartbeat;
    double heartbeatInterval = 15;
};
