// posix_spawn with POSIX_SPAWN_SETSID: the child leaves the starter's session and process group,
// so neither a terminal hang-up nor the application's group being stopped reaches it.

#include "updates/detached_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "process/helper_log.h"
#include "updates/control_app_folder.h"

namespace {

// Starts a program in a session of its own and returns its process id without waiting for it. The
// launch is described in advance by file actions and attributes, which the class here initialises
// and destroys together, so a throw or an early return releases both. Reopening the application
// goes through the same launch with no arguments, and drops the process id.
class DetachedSpawnSetup {
public:
    DetachedSpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~DetachedSpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    DetachedSpawnSetup(const DetachedSpawnSetup&) = delete;
    DetachedSpawnSetup& operator=(const DetachedSpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

pid_t spawnDetached(const KivControlHelper& helper, const std::filesystem::path& executable,
                    const Arguments& arguments) {
    // Made private when missing, moved aside when full and its cut last line ended, before the
    // spawned process appends to it.
    helper.ensurePrivateDirectory(helper.paths().logs());
    const OwnedDescriptor log = openHelperLogForAppend(helper);
    std::vector<std::string> argumentTexts{executable.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv borrows the strings' own buffers, so argumentTexts must be complete before this loop
    // and must outlive the spawn call. Adding a string later could reallocate the vector and leave
    // the pointers dangling.
    for (auto& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = environmentBlock(helper.environment());
    std::vector<char*> envp;
    for (auto& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    DetachedSpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, log.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, log.get(), STDERR_FILENO);
    // File actions run in the order added. Closing everything from descriptor 3 up therefore comes
    // after both dup2 steps, which still need the log's descriptor.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    // A blocked signal mask and ignored signals survive exec, so the child gets an empty mask and
    // default handling instead of the helper's.
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, so any non-zero result is a failure.
    if (::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data()) != 0) {
        throw HelperError("Could not start the updater.");
    }
    return pid;
}

void reopenControlApp(const KivControlHelper& helper, const std::filesystem::path& bundle) {
    if (environmentValue(helper.environment(), "KIV_CONTROL_TEST_HOME")) return;
    try {
        spawnDetached(helper, bundle / controlAppExecutable, {});
    } catch (const std::exception&) {
    }
}
