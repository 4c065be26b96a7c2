// Replaces the helper with the managed server.

#include "lifecycle/run_server.h"

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "state/state_files.h"
#include "launch/launch_environment.h"

// The manifest picks the generation, verification returns the record whose path gives the layout,
// and node, arguments and environment are built from these before execve replaces this process. On
// success nothing after that call runs, so the server keeps this process's ID and open terminal.
void runServer(const KivControlHelper& helper) {
    const auto manifest = loadManifest(helper);
    if (!manifest) throw HelperError("No active server manifest.");
    const GenerationRecord generation = verifyGeneration(helper, currentGenerationRecord(*manifest));
    const std::string node = manifestNode(helper, *manifest);
    const RuntimePaths layout = runtimePaths(generation.path);
    // Laid over the caller's environment (with the user's own zone): what the launch environment
    // does not name stays.
    Environment environment = helper.environment();
    for (auto& [key, value] : launchEnvironment(helper, *manifest)) environment[key] = std::move(value);
    // The working directory survives execve, so the server starts in the package root.
    if (::chdir(layout.root.c_str()) != 0) throw HelperError("Could not enter the managed package directory.");

    std::vector<std::string> arguments = serverNodeArguments(node, layout);
    // These pointers borrow the strings' own buffers, so `arguments` must stay alive and unchanged
    // until execve, which finds the end by the null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environmentBlock(environment);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int result = ::execve(node.c_str(), argv.data(), envp.data());
    // Saved at once, because building the message could overwrite errno; execve returns only on
    // failure, so the result is -1.
    const int error = errno;
    throw HelperError("Could not exec managed Node server (errno " + std::to_string(error) + ", result " +
                      std::to_string(result) + ").");
}
