// The application's two update steps around the swap.

#include "updates/apply_app_update.h"

#include <filesystem>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "launch/stable_helper.h"
#include "text/decimal_integer.h"
#include "text/unicode_text.h"
#include "updates/app_swap.h"
#include "updates/control_app_folder.h"
#include "updates/detached_spawn.h"
#include "updates/update_folder.h"

namespace fs = std::filesystem;

namespace {

// The folder the application named, absolute, with "." and ".." segments and a trailing "/" gone.
fs::path standardisedLiveBundle(const std::string& text) {
    fs::path path = fs::absolute(text).lexically_normal();
    if (path.filename().empty() && path.has_parent_path()) path = path.parent_path();
    return path;
}

void startDetachedSwap(KivControlHelper& helper, const CommandArguments& args, const fs::path& live) {
    ensureAppUpdateDirectories(helper);
    installStableHelper(helper);
    Arguments swapArguments{"apply-app-update", "--swap", "--live-bundle", live.string()};
    for (const char* passed : {"--current-version", "--current-build"}) {
        if (auto value = args.option(passed)) {
            swapArguments.push_back(passed);
            swapArguments.push_back(*value);
        }
    }
    const pid_t pid = spawnDetached(helper, helperCopyToRun(helper), swapArguments);
    helper.emit(true, "detached", {{"pid", pid}, {"liveBundle", live.string()}});
}

// Far above any sentence the swap ends with; a record edited by hand may hold megabytes.
constexpr std::size_t swapRefusalTextCharacters = 2000;

// What the next launch tells of the swap's refusal of the pending build: the texts the app reads
// ("reason", "message", "version", "at"), each a string cut to a bounded length, and the build it
// was matched by. Nothing unless the record names exactly that build, as an integer (a build of
// 9.7 is no build 9), and has a message.
std::optional<nlohmann::json> swapRefusalOf(const KivControlHelper& helper, std::int64_t pendingBuild) {
    const auto record = readJSONFile(helper.paths().updatesFailureURL());
    if (!record || !record->is_object() || integerValuedMember(&*record, "build") != pendingBuild) return std::nullopt;
    nlohmann::json refusal{{"build", pendingBuild}};
    for (const char* key : {"reason", "message", "version", "at"}) {
        if (auto text = stringMember(&*record, key)) {
            refusal[key] = unicode_text::graphemePrefix(*text, swapRefusalTextCharacters);
        }
    }
    if (!refusal.contains("message")) return std::nullopt;
    return refusal;
}

}  // namespace

void emitApplyAppUpdate(KivControlHelper& helper, const CommandArguments& args) {
    const auto liveText = args.option("--live-bundle");
    if (!liveText || liveText->empty()) throw HelperError("apply-app-update requires --live-bundle");
    const fs::path live = standardisedLiveBundle(*liveText);
    // Only an installed application folder may be replaced; a missing one is simply created.
    std::error_code error;
    if (fs::exists(fs::symlink_status(live, error)) && !isControlAppFolder(live)) {
        throw HelperError("live bundle must be a Kiv Control application folder");
    }
    if (args.flag("--swap")) return swapStagedApp(helper, live);
    if (args.flag("--detach")) return startDetachedSwap(helper, args, live);
    throw HelperError("apply-app-update requires --detach");
}

void emitCompleteAppUpdate(KivControlHelper& helper, const CommandArguments& args) {
    const auto buildText = args.option("--current-build");
    const std::int64_t currentBuild = (buildText ? signedDecimalInteger(*buildText) : std::nullopt).value_or(0);
    const auto pending = appUpdatePending(helper);
    const auto pendingBuild = pending ? jsonInt(anyMember(&*pending, "build")) : std::nullopt;
    if (!pendingBuild) return helper.emit(true, "No pending Control update", {{"reason", "none"}});
    if (*pendingBuild != currentBuild) {
        nlohmann::json details{{"reason", "buildMismatch"}, {"pendingBuild", *pendingBuild}, {"currentBuild", currentBuild}};
        // The swap ran after the application had quit: its refusal of this very update is told now.
        if (auto refusal = swapRefusalOf(helper, *pendingBuild)) details["refusal"] = std::move(*refusal);
        return helper.emit(true, "Pending update is for a different build", details);
    }
    // The stable copy's folder may be gone since staging; the copy goes back in either way.
    ensureAppUpdateDirectories(helper);
    installStableHelper(helper);
    std::error_code ignored;
    fs::remove(helper.paths().updatesPendingURL(), ignored);
    helper.emit(true, "Control update complete", {{"reason", "complete"}, {"build", currentBuild}});
}
