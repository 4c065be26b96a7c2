// login: what the resident service manager does when its user logs in. Every agent list in the
// launch agents folder that is neither disabled nor loaded is loaded, as bootstrap loads it; a list
// that cannot be read or loaded is named on standard error, the others still load, and the step
// ends with the error number of the first that did not, as launchctl would. The desktop session
// runs it from the autostart entry; running it again changes nothing.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "store/autostart_entry.h"
#include "store/job_property_list.h"
#include "supervisor/job_loading.h"
#include "verbs/verbs.h"

namespace {

std::vector<std::filesystem::path> agentLists(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> lists;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".plist") lists.push_back(entry.path());
    }
    std::sort(lists.begin(), lists.end());
    return lists;
}

// Loads the list unless it is disabled or loaded already; the error number when it did not load.
std::optional<int> loadAtLogin(const CommandContext& context, const std::filesystem::path& list) {
    JobRecord record;
    record.plistPath = list.string();
    try {
        record.definition = readJobPropertyList(list);
    } catch (const JobFileError& error) {
        std::fprintf(stderr, "kiv-launchd login: skipped %s: %s\n", list.c_str(), error.what());
        return error.errorNumber();
    }
    const std::string label = record.definition.label;
    if (context.store.isDisabled(label) || findLoadedJob(context, label)) return std::nullopt;
    record.environment = loadedEnvironment(record.definition.environment, context.environment);
    try {
        loadJob(context, std::move(record), "Could not load " + list.string());
    } catch (const JobAlreadyLoaded&) {
        // Another login step loaded it meanwhile: what this one came to do is done.
    } catch (const LaunchdFailure& failure) {
        std::fprintf(stderr, "kiv-launchd login: %s\n", failure.what());
        return failure.exitStatus();
    }
    return std::nullopt;
}

}  // namespace

int loginVerb(const Operands& operands, const CommandContext& context) {
    if (!operands.empty()) throw usageFailure("login takes no operands.");
    const std::filesystem::path home = context.store.root().parent_path();
    std::optional<int> firstFailure;
    for (const auto& list : agentLists(launchAgentsFolder(home))) {
        const auto failure = loadAtLogin(context, list);
        if (!firstFailure) firstFailure = failure;
    }
    if (const auto problem = removeUnusedAutostartEntry(home)) std::fprintf(stderr, "%s\n", problem->c_str());
    return firstFailure.value_or(0);
}
