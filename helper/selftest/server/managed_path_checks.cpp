/*
 * Checks the folders a managed launch searches and the environment given to Node tools, both
 * derived from the same Node path. Folder order matters for the tools' PATH, while the launch list
 * is checked for content and duplicates.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "frame/kiv_control_helper.h"
#include "launch/launch_path.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

namespace {

constexpr const char* kManagedPathNode = "/opt/homebrew/bin/node";

// The first non-empty folder of a PATH value.
std::string managedPathFirstFolder(const std::string& path) {
    // For "::/a:/b" the start moves from 0 to 1 to 2, where the colon at 4 ends the folder "/a". A
    // value without a colon ends at its size, and an empty one falls through to the empty result.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        if (end > start) return path.substr(start, end - start);
        start = end + 1;
    }
    return "";
}

}  // namespace

void managedPathChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();

    const std::vector<std::string> folders = launchPathDirectories(helper, kManagedPathNode);
    const std::string userLocalBin = (helper.home() / ".local" / "bin").string();
    run.expect([&] { return std::find(folders.begin(), folders.end(), userLocalBin) != folders.end(); },
               "managed PATH includes the user-local bin");
    // Exactly one is required, so a missing Node folder fails as well as a repeated one.
    run.expect([&] { return std::count(folders.begin(), folders.end(), "/opt/homebrew/bin") == 1; },
               "managed PATH removes duplicate directories");

    const Environment npm = nodeToolEnvironment(helper, kManagedPathNode);
    run.expect(
        [&] {
            const std::optional<std::string> path = environmentValue(npm, "PATH");
            // An environment without PATH fails here.
            return path && managedPathFirstFolder(*path) == "/opt/homebrew/bin";
        },
        "npm resolver PATH starts with the discovered Node directory");
    run.expect([&] { return environmentValue(npm, "NPM_CONFIG_UPDATE_NOTIFIER") == std::optional<std::string>("false"); },
               "npm resolver disables non-JSON update notices");
}
