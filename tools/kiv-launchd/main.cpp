// kiv-launchd: the Linux stand-in for launchctl. The helper runs it with launchctl's own arguments;
// "__supervise <label>" is the internal entry of the per-job supervisor process.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "command_context.h"
#include "launchd_failure.h"
#include "service_target.h"
#include "supervisor.h"
#include "verbs.h"

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    throw LaunchdFailure(launchd_error::inputOutput, "kiv-launchd needs HOME to find its state folder.");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const JobStore store = JobStore::forHome(homeFolder());
        if (arguments.size() == 2 && arguments[0] == "__supervise" && isValidLabel(arguments[1])) {
            return superviseJob(store, arguments[1]);
        }
        const CommandContext context{store, ::getuid(), currentEnvironment(), std::cout};
        return runCommand(arguments, context);
    } catch (const LaunchdFailure& failure) {
        std::cout.flush();
        std::cerr << failure.what() << "\n";
        return failure.exitStatus();
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kiv-launchd: " << error.what() << "\n";
        return 1;
    }
}
