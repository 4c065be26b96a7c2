// Replacing the application folder: copy beside, verify, exchange (or rename, where there is no
// folder yet), verify in place, clean up; and exchange back when the check in place fails.

#include "updates/app_swap.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "platform/folder_exchange.h"
#include "platform/running_executable.h"
#include "updates/app_folder_copy.h"
#include "updates/control_app_folder.h"
#include "updates/detached_spawn.h"
#include "updates/update_folder.h"
#include "updates/update_signing_key.h"
#include "updates/update_work_blockers.h"

namespace fs = std::filesystem;

namespace {

constexpr double appQuitWaitSeconds = 60;
constexpr double appQuitPollSeconds = 0.2;

struct PendingAppUpdate {
    fs::path stagedApp;
    std::string version;
    std::int64_t build = 0;
};

// Staging unpacks only inside the update folder, and the swap removes the staged folder once it
// is installed: a record naming a folder anywhere else is no staged update of ours.
bool liesInUpdateFolder(const KivControlHelper& helper, const fs::path& path) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(helper.paths().updatesRoot(), error);
    if (error) return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return !error && path.is_absolute() && resolved.string().rfind(folder.string() + "/", 0) == 0;
}

PendingAppUpdate pendingAppUpdate(const KivControlHelper& helper) {
    const auto pending = appUpdatePending(helper);
    const nlohmann::json* record = pending ? &*pending : nullptr;
    auto staged = stringMember(record, "stagedAppPath");
    auto version = stringMember(record, "version");
    auto build = jsonInt(anyMember(record, "build"));
    if (!staged || !version || !build || !liesInUpdateFolder(helper, *staged)) {
        throw HelperError("No staged update to apply.");
    }
    return {*staged, *version, *build};
}

bool swapItemExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A test may make the check of the new folder in place fail, to prove that the old one comes back;
// honoured only under a test home.
bool inPlaceCheckBrokenForTest(const KivControlHelper& helper) {
    return environmentValue(helper.environment(), "KIV_CONTROL_TEST_BREAK_UPDATE") == "in-place-check" &&
           honouredTestHome(helper.environment()).has_value();
}

// What the next launch reads to tell the user why the pending update is not the running one: the
// reason, the sentence the swap ended with, and the staged update it was about.
void writeSwapRefusal(const KivControlHelper& helper, const PendingAppUpdate& pending, nlohmann::json record,
                      const std::string& message) {
    record["message"] = message;
    record["version"] = pending.version;
    record["build"] = pending.build;
    record["at"] = appUpdateTimestamp(helper);
    writeAppUpdateJSON(helper, record, helper.paths().updatesFailureURL());
}

// A refusal already recorded: the swap's catch-all leaves its record as it is.
class RecordedSwapRefusal : public HelperError {
public:
    using HelperError::HelperError;
};

void backUpLiveApp(const KivControlHelper& helper, const fs::path& live) {
    const fs::path backup = helper.paths().updatesPrevious() / controlAppFolderName;
    if (swapItemExists(backup)) fs::remove_all(backup);
    copyAppFolder(live, backup);
    const auto strings = bundleVersionStrings(live);
    try {
        writeAppUpdateJSON(helper,
                           {{"version", strings ? strings->first : ""},
                            {"build", bundleBuildNumber(live)},
                            {"backedUpAt", appUpdateTimestamp(helper)}},
                           helper.paths().updatesPrevious() / "version.json");
    } catch (const std::exception&) {
        // The backup itself is in place; its note is only for a person looking at it.
    }
}

void removeSwapFolderQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The check of the new folder where it now lies, after the copy made from the staged folder that
// was checked before the wait for the application to quit.
void checkInstalledInPlace(const KivControlHelper& helper, const PendingAppUpdate& pending, const fs::path& live,
                           const std::string& signingKey) {
    verifyStagedControlApp(live, pending.version, pending.build, signingKey);
    if (inPlaceCheckBrokenForTest(helper)) throw HelperError("The test switch failed the check in place.");
}

// The staged application copied beside the live folder's path and checked there, so that a copy
// cut short (a kill, a power loss) never lies where the application does. It lies on that path's
// file system, so one rename puts it in place. A copy left by an earlier run is removed first, and
// a failed one goes too.
fs::path copyBesideLiveApp(const PendingAppUpdate& pending, const fs::path& live, const std::string& signingKey) {
    const fs::path beside = live.parent_path() / ("." + live.filename().string() + ".kiv-update");
    if (swapItemExists(beside)) fs::remove_all(beside);
    try {
        copyAppFolder(pending.stagedApp, beside);
        verifyStagedControlApp(beside, pending.version, pending.build, signingKey);
    } catch (const std::exception&) {
        removeSwapFolderQuietly(beside);
        throw;
    }
    return beside;
}

// The staged application takes the live one's place in one exchange; the old folder is removed
// only once the new one has passed its check where it now lies.
void replaceLiveApp(const KivControlHelper& helper, const PendingAppUpdate& pending, const fs::path& live) {
    const std::string signingKey = trustedUpdateSigningKey(helper.environment());
    const fs::path beside = copyBesideLiveApp(pending, live, signingKey);
    exchangeFolders(beside, live);
    try {
        checkInstalledInPlace(helper, pending, live, signingKey);
    } catch (const std::exception&) {
        exchangeFolders(beside, live);
        removeSwapFolderQuietly(beside);
        reopenControlApp(helper, live);
        throw HelperError("The installed update failed its check, so the previous Kiv Control was put back.");
    }
    removeSwapFolderQuietly(beside);
    removeSwapFolderQuietly(pending.stagedApp);
}

// Where no application folder is, the copy beside it is renamed into place (a folder that appeared
// there meanwhile is never replaced, an empty one aside) and checked there; a copy that fails is
// removed, since there is no earlier folder to put back.
void copyIntoMissingLiveApp(const KivControlHelper& helper, const PendingAppUpdate& pending, const fs::path& live) {
    const std::string signingKey = trustedUpdateSigningKey(helper.environment());
    const fs::path beside = copyBesideLiveApp(pending, live, signingKey);
    try {
        fs::rename(beside, live);
    } catch (const std::exception&) {
        removeSwapFolderQuietly(beside);
        throw;
    }
    try {
        checkInstalledInPlace(helper, pending, live, signingKey);
    } catch (const std::exception&) {
        removeSwapFolderQuietly(live);
        throw HelperError("The installed update failed its check, so it was removed. Check for updates again.");
    }
}

}  // namespace

RunningAppWatch::RunningAppWatch(const fs::path& bundle) : executable_(bundle / controlAppExecutable) {}

bool RunningAppWatch::running() {
    std::erase_if(watched_, [](const RunningProgram& program) { return !programStillRuns(program); });
    if (!watched_.empty()) return true;
    if (scanned_) {
        // All that were found have ended; one started meanwhile must end too.
        watched_ = processesRunningProgram(executable_);
        return !watched_.empty();
    }
    scanned_ = true;
    watched_ = processesRunningProgram(executable_);
    return !watched_.empty();
}

namespace {

void swapPendingApp(KivControlHelper& helper, const PendingAppUpdate& pending, const fs::path& live) {
    if (!swapItemExists(pending.stagedApp)) throw HelperError("The staged update is missing.");
    verifyStagedControlApp(pending.stagedApp, pending.version, pending.build,
                           trustedUpdateSigningKey(helper.environment()));

    if (auto blockers = appUpdateWorkBlockers(helper); !blockers.empty()) {
        const std::string message = "Finish this first, then install: " + joinedWorkBlockers(blockers) + ".";
        writeSwapRefusal(helper, pending, {{"reason", "busy"}, {"blockers", blockers}}, message);
        reopenControlApp(helper, live);
        throw RecordedSwapRefusal(message);
    }

    RunningAppWatch watch(live);
    const double deadline = helper.clock().uptime() + appQuitWaitSeconds;
    while (watch.running() && helper.clock().uptime() < deadline) helper.clock().sleep(appQuitPollSeconds);
    if (watch.running()) {
        const std::string message = "Kiv Control did not quit in time. The update was not installed.";
        writeSwapRefusal(helper, pending, {{"reason", "quitTimeout"}}, message);
        throw RecordedSwapRefusal(message);
    }

    // The staged build was newer than the caller's when it was staged; the live folder may have
    // been replaced since, and an update never puts an older build in its place.
    if (swapItemExists(live) && bundleBuildNumber(live) > pending.build) {
        const std::string message =
            "The staged update is older than the installed Kiv Control. The update was not installed.";
        writeSwapRefusal(helper, pending, {{"reason", "olderBuild"}, {"liveBuild", bundleBuildNumber(live)}}, message);
        reopenControlApp(helper, live);
        throw RecordedSwapRefusal(message);
    }

    helper.ensurePrivateDirectory(helper.paths().updatesPrevious());
    if (swapItemExists(live)) {
        if (bundleBuildNumber(live) != pending.build) backUpLiveApp(helper, live);
        replaceLiveApp(helper, pending, live);
    } else {
        copyIntoMissingLiveApp(helper, pending, live);
    }
    writeAppUpdateJSON(
        helper, {{"version", pending.version}, {"build", pending.build}, {"appliedAt", appUpdateTimestamp(helper)}},
        helper.paths().updatesSuccessURL());
    // The archive served its purpose once its folder is installed, and so did the folder it was
    // unpacked into once the staged folder has moved out of it.
    const fs::path buildFolder = appUpdateBuildFolder(helper, pending.build);
    removeSwapFolderQuietly(buildFolder / "download.zip");
    if (!swapItemExists(pending.stagedApp)) removeSwapFolderQuietly(buildFolder / "extract");
    reopenControlApp(helper, live);
    helper.emit(true, "Installed Kiv Control " + pending.version,
                {{"version", pending.version}, {"build", pending.build}, {"liveBundle", live.string()}});
}

}  // namespace

void swapStagedApp(KivControlHelper& helper, const fs::path& live) {
    const PendingAppUpdate pending = pendingAppUpdate(helper);
    try {
        swapPendingApp(helper, pending, live);
    } catch (const RecordedSwapRefusal&) {
        throw;
    } catch (const std::exception& failure) {
        // Every other failure is recorded too: this process has no one to tell but the next launch.
        try {
            writeSwapRefusal(helper, pending, {{"reason", "failed"}}, failure.what());
        } catch (const std::exception&) {
            // The failure itself is what the reply reports.
        }
        throw;
    }
}
