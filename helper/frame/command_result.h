#pragma once
// The outcome of a child program run by runProgram (process/child_process.h).

#include <cstddef>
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
    // Standard error to the null device, so that only standard output is captured or logged
    // (a tool's warnings cannot spoil the data it prints).
    bool discardErrors = false;
    // The most output bytes captured; more ends the run with an error.
    std::size_t outputLimit = 64 * 1024 * 1024;
    // nullopt: the child inherits the helper's environment; a map: the child's whole environment.
    std::optional<Environment> environment;
    // nullopt: standard input is the null device; a text: fed to the child's standard input, which
    // then closes. A child that stops reading early only loses the rest; it is not an error.
    std::optional<std::string> standardInput;
    double timeout = 0;
    std::optional<std::string> heartbeat;
    double heartbeatInterval = 15;
};
