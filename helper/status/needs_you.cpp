// The needs-you count and block. The server scripts know the queue; asking them costs a Python
// run, so their answer is kept for 90 seconds and an older answer is still better than none.

#include "status/needs_you.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "process/child_process.h"
#include "records/record_file.h"
#include "settings/meeting_sync_environment.h"
#include "files/durable_write.h"
#include "launch/launchd_control.h"
#include "server_folders/folder_paths.h"
#include "server_folders/server_environment.h"
#include "text/timestamps.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kFreshFor{90};
// Past this the reward setting may have changed, so an old block no longer speaks for it.
constexpr std::chrono::seconds kRewardFlagValidFor{3600};
constexpr double kScriptTimeoutSeconds = 10;
// The block is a few counts and a short list; more output than this is no answer.
constexpr std::size_t kScriptOutputLimit = 1024 * 1024;
// A numeric stamp further than this from 1970 (about 285 years) is no time the nanosecond clock
// can hold, so it is refused before its age could overflow.
constexpr double kNumericStampLimitSeconds = 9.0e9;

const char* const blockMembers[] = {"count",   "gates", "system_backlog", "window_days", "limit",
                                    "partial", "not_implemented", "items", "overflow", "reward_enabled"};

struct CachedBlock {
    nlohmann::json block;
    // Nothing when the stamp does not read as a time: such a block counts as old.
    std::optional<std::chrono::system_clock::duration> age;
};

std::optional<CachedBlock> loadCache(const KivControlHelper& helper) {
    auto json = readJSONFile(helper.paths().needsYouCacheURL());
    if (!json) return std::nullopt;
    const nlohmann::json* block = objectMember(&*json, "needs_you");
    if (!block) return std::nullopt;
    CachedBlock cached{*block, std::nullopt};
    if (auto fetchedAt = needsYouCacheStamp(anyMember(&*json, "fetched_at"))) cached.age = helper.clock().now() - *fetchedAt;
    return cached;
}

// A stamp in the future is not fresh: it would otherwise hold its answer until the clock caught up.
bool younger(const CachedBlock& cached, std::chrono::system_clock::duration limit) {
    return cached.age && *cached.age >= std::chrono::system_clock::duration::zero() && *cached.age < limit;
}

void saveCache(const KivControlHelper& helper, const nlohmann::json& block) {
    nlohmann::json record{{"needs_you", block}, {"fetched_at", timestamps::iso8601UTC(helper.clock().now())}};
    try {
        helper.ensureDirectories();
        atomicWriteData(json_text::compact(record), helper.paths().needsYouCacheURL(), 0600);
    } catch (const std::exception&) {
        // The fresh answer is returned all the same; the next call asks the scripts again.
    }
}

// The folder the loaded server runs its scripts from; only when the service names none, the one
// the server is configured with. The helper's own environment never decides which program runs,
// and only an absolute folder is used, so that the helper's working folder cannot either.
std::optional<fs::path> scriptsFolder(const KivControlHelper& helper, const Environment& configured) {
    auto named = loadedEnvironmentValue(helper, "KIV_SCRIPTS_DIR");
    if (!named) named = environmentValue(configured, "KIV_SCRIPTS_DIR");
    const std::string folder = trimWhitespaceAndNewlines(named.value_or(""));
    if (folder.empty() || !fs::path(folder).is_absolute()) return std::nullopt;
    return fs::path(folder);
}

bool needsYouScriptExists(const fs::path& script) {
    std::error_code error;
    return fs::exists(script, error);
}

std::optional<nlohmann::json> askScripts(const KivControlHelper& helper) {
    const Environment configured = serverEnvironment(helper);
    auto folder = scriptsFolder(helper, configured);
    if (!folder) return std::nullopt;
    const fs::path launcher = *folder / "kiv_python";
    const fs::path script = *folder / "learning_events.py";
    if (!isExecutableFile(launcher) || !needsYouScriptExists(script)) return std::nullopt;
    ExecuteOptions options;
    options.timeout = kScriptTimeoutSeconds;
    options.outputLimit = kScriptOutputLimit;
    options.environment = meetingSyncChildEnvironment(helper.environment(), configured, folder->string());
    CommandResult run;
    try {
        run = runProgram(helper, launcher.string(), {script.string(), "needs-you"}, options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (run.code != 0) return std::nullopt;
    auto answer = parseJSONObject(run.output);
    if (!answer || (!answer->contains("count") && !answer->contains("items"))) return std::nullopt;
    nlohmann::json block = nlohmann::json::object();
    for (const char* member : blockMembers) {
        if (answer->contains(member)) block[member] = (*answer)[member];
    }
    return block;
}

}  // namespace

std::optional<nlohmann::json> parseJSONObject(std::string_view text) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(text));
    auto whole = parseBoundedJSON(trimmed);
    if (whole && whole->is_object()) return whole;
    const auto brace = trimmed.find('{');
    if (brace == std::string::npos) return std::nullopt;
    auto tail = parseBoundedJSON(std::string_view(trimmed).substr(brace));
    if (tail && tail->is_object()) return tail;
    return std::nullopt;
}

std::optional<std::chrono::system_clock::time_point> needsYouCacheStamp(const nlohmann::json* fetchedAt) {
    if (fetchedAt == nullptr) return std::nullopt;
    if (fetchedAt->is_string()) return timestamps::parseISO8601(fetchedAt->get<std::string>());
    if (!fetchedAt->is_number()) return std::nullopt;
    const double seconds = fetchedAt->get<double>();
    if (!std::isfinite(seconds) || std::fabs(seconds) > kNumericStampLimitSeconds) return std::nullopt;
    return timestamps::timePointFromUnixSeconds(seconds);
}

std::optional<std::int64_t> needsYouCount(const nlohmann::json* learning) {
    if (const nlohmann::json* block = objectMember(learning, "needs_you")) {
        const nlohmann::json* items = anyMember(block, "items");
        if (items && items->is_array()) return static_cast<std::int64_t>(items->size());
        auto count = integerValuedMember(block, "count");
        if (!count) return std::nullopt;
        auto limit = integerValuedMember(block, "limit");
        return limit ? std::min(*count, std::max<std::int64_t>(0, *limit)) : *count;
    }
    const nlohmann::json* older = anyMember(learning, "needsYou");
    if (older && older->is_array()) return static_cast<std::int64_t>(older->size());
    return older ? integerValue(*older) : std::nullopt;
}

std::optional<std::int64_t> learningToReview(const nlohmann::json* learning) { return needsYouCount(learning); }

std::optional<bool> learningRewardEnabled(const nlohmann::json* learning) {
    if (auto flag = boolMember(objectMember(learning, "needs_you"), "reward_enabled")) return flag;
    return boolMember(learning, "reward_enabled");
}

std::optional<nlohmann::json> fetchNeedsYouBlock(const KivControlHelper& helper) {
    auto cached = loadCache(helper);
    if (cached && younger(*cached, kFreshFor)) return cached->block;
    if (auto fresh = askScripts(helper)) {
        saveCache(helper, *fresh);
        return fresh;
    }
    if (!cached) return std::nullopt;
    // Only a cache known to be an hour old loses its reward flag: one stamped in the future is not
    // served as fresh (above), but it is no older for that.
    if (!cached->age || *cached->age >= kRewardFlagValidFor) cached->block.erase("reward_enabled");
    return cached->block;
}
