// Replaces the helper with the managed server.

#include "lifecycle/run_server.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "runtime/state_files.h"
#include "launch/launch_environment.h"

void runServer(const KivControlHelper& helper) {
    const auto manifest = loadManifest(helper);
    if (!manifest) throw HelperError("No active server manifest.");
    const GenerationRecord generation = verifyGeneration(helper, currentGenerationRecord(*manifest));
    const std::string node = manifestNode(helper, *manifest);
    const RuntimePaths layout = runtimePaths(generation.path);
    const Environment environment = launchEnvironment(helper, *manifest);

    // Laid over the inherited environment: what the launch environment does not name stays.
    for (const auto& [key, value] : environment) ::setenv(key.c_str(), value.c_str(), 1);
    if (::chdir(layout.root.c_str()) != 0) throw HelperError("Could not enter the managed package directory.");

    std::vector<std::string> arguments = serverNodeArguments(node, layout);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int result = ::execv(node.c_str(), argv.data());
    const int error = errno;
    throw HelperError("Could not exec managed Node server (errno " + std::to_string(error) + ", result " +
                      std::to_string(result) + ").");
}
