// kiv-launchd: the Linux stand-in for launchctl. The helper runs it with launchctl's own arguments;
// "__supervise <label>" is the internal entry of the per-job supervisor process, "__log <path>"
// that of the relay between a job's output and its log file (log_relay.h).

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame/service_target.h"
#include "logs/log_relay.h"
#include "supervisor/command_context.h"
#include "supervisor/supervisor.h"
#include "verbs/verbs.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "__log") return relayLog(arguments[1], STDIN_FILENO, STDOUT_FILENO);
    return runReportingFailure(
        [&] {
            const EnvironmentMap environment = currentEnvironment();
            const JobStore store = JobStore::forCaller(environment);
            if (arguments.size() == 2 && arguments[0] == "__supervise" && isValidLabel(arguments[1])) {
                return superviseJob(store, arguments[1]);
            }
            const CommandContext context{store, ::getuid(), environment, std::cout};
            return runCommand(arguments, context);
        },
        std::cout, std::cerr);
}
