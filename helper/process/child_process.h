#pragma once
// Running one child program for the helper: its input fed, its output captured or appended to the
// helper log, a time-out, heartbeat progress lines, and no process of its group left behind.

#include "frame/command_result.h"

class KivControlHelper;

CommandResult runProgram(const KivControlHelper& helper, const std::string& executable, const Arguments& arguments,
                         const ExecuteOptions& options);
