// Folder choices for the meetings library and the Memory and Threads notes.

#include "settings/context_folders.h"
#include "process/child_process.h"
#include "records/record_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "server_folders/context_roots.h"
#include "server_folders/folder_paths.h"
#include "settings/in_place_environment_change.h"
#include "settings/managed_environment_change.h"
#include "server_folders/meetings_library.h"
#include "server_folders/server_environment.h"
#include "settings/setting_road.h"
#include "verbs/runtime_state.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGateHealthTimeoutSeconds = 8;
constexpr double kBridgeProbeTimeoutSeconds = 20;
constexpr size_t kBridgeDetailLength = 200;
constexpr const char* kContextLabel = "Kiv data";

// A key that is present but blank counts as unset.
bool isSetKey(const Environment& environment, const std::string& key) {
    const auto value = environmentValue(environment, key);
    return value && !trimWhitespace(*value).empty();
}

// The error_code overload keeps an unreadable path from throwing; its status then reads as not
// existing, and the folder is no bridge.
bool isBridgeFolder(const fs::path& folder) {
    std::error_code error;
    return directoryExists(folder) && fs::exists(fs::symlink_status(folder / "kiv_api_bridge.py", error)) &&
           isExecutableFile(folder / "venv" / "bin" / "python3");
}

// The bridge answers "context-status" with protocol 1, or the user learns what it said instead.
void probeBridge(const KivControlHelper& helper, const fs::path& scripts) {
    ExecuteOptions options;
    options.timeout = kBridgeProbeTimeoutSeconds;
    // The script runs under the folder's own venv interpreter, the same file isBridgeFolder
    // checked.
    const CommandResult result = runProgram(helper, (scripts / "venv" / "bin" / "python3").string(),
                                                {(scripts / "kiv_api_bridge.py").string(), "context-status"}, options);
    // Exit code 0 is not enough: output that is no JSON object, or names another protocol, falls
    // through to the error below, which then reports "exit 0".
    if (result.code == 0) {
        const auto answer = parseBoundedJSONOrDiscarded(result.output);
        if (answer.is_object() && integerValuedMember(&answer, "protocol") == 1) return;
    }
    std::string detail = trimWhitespaceAndNewlines(result.output);
    // Cut at a character boundary, never inside a UTF-8 sequence.
    if (detail.size() > kBridgeDetailLength) {
        size_t cut = 0;
        // Each round takes one lead byte and its continuation bytes, so the limit counts
        // characters: 300 two-byte characters (600 bytes) are cut to 200 (400 bytes), while 150 of
        // them (300 bytes) enter this branch but stay whole.
        for (size_t characters = 0; cut < detail.size() && characters < kBridgeDetailLength; ++characters) {
            ++cut;
            while (cut < detail.size() && (static_cast<unsigned char>(detail[cut]) & 0xC0) == 0x80) ++cut;
        }
        detail.resize(cut);
    }
    if (detail.empty()) detail = "no output";
    throw HelperError("The Kiv bridge did not answer (exit " + std::to_string(result.code) + "): " + detail +
                      ". Most often Qdrant is down — check Docker — rather than an outdated workspace.");
}

// An unknown version is refused just like one that is too old.
void requireVersion(const KivControlHelper& helper, const std::string& minimum, const std::string& refusal) {
    const auto version = gatingServerVersion(helper);
    if (!version || !versionAtLeast(*version, minimum)) throw HelperError(refusal);
}

// Pins the root for the managed or the adopted server; false when there is neither to pin it for.
// The command answers with its own reply, so the apply routine's is not sent.
bool pinContextRoot(KivControlHelper& helper, const std::string& root) {
    const EnvironmentChange change{.values = {{"KIV_CONTEXT_DIR", root}}, .operationLabel = kContextLabel};
    // The manifest decides first; the in-place server is considered only when there is none.
    // Errors from either apply routine pass through, so false means only that there was nothing to
    // pin for.
    if (const auto manifest = loadManifest(helper)) {
        applyManagedProviderEnvironment(helper, change, *manifest);
    } else if (inPlaceActive(helper)) {
        applyInPlaceProviderEnvironment(helper, change);
    } else {
        return false;
    }
    return true;
}

// Writes the README whole and only when nothing is there, so a README of the user's is never
// replaced; the folders may live on a USB stick or a synced drive, whose file systems have no
// hard links and often no rename without replacement.
void writeReadmeOnce(const fs::path& file, const std::string& text) {
    try {
        writeNewFileOnce(text, file, 0644);
    } catch (const std::system_error& error) {
        // Filesystem errors derive from std::system_error, so they too reach the user as a
        // sentence naming the file.
        throw HelperError("Could not write " + file.string() + " (" + error.what() + ").");
    }
}

}  // namespace

// KIV_SCRIPTS_DIR is looked at first, so the bridge wins when both keys are set.
// setContextDirectory relies on this order when it removes the other key.
std::optional<std::string> currentContextTier(const KivControlHelper& helper) {
    const Environment environment = serverEnvironment(helper);
    if (isSetKey(environment, "KIV_SCRIPTS_DIR")) return "bridge";
    if (isSetKey(environment, "KIV_CONTEXT_DIR")) return "files";
    return std::nullopt;
}

ContextSource validatedContextSource(const KivControlHelper& helper, const std::string& path,
                                     const std::optional<std::string>& tier) {
    const fs::path root = standardizedPath(path);
    // An explicit tier wins over the one in use. Without either the notes tier is taken, so a
    // first choice of folder never starts a Python process.
    const std::string chosenTier = tier ? *tier : currentContextTier(helper).value_or("files");
    if (chosenTier == "files") {
        // The chosen folder is tried before its "operations" subfolder, so notes directly inside
        // it win. The returned path is the candidate that matched, which may be the subfolder
        // rather than what the user picked.
        for (const fs::path& candidate : {root, root / "operations"}) {
            if (directoryExists(candidate) && holdsContextFiles(candidate)) {
                return {ContextSource::Tier::files, resolvedPath(candidate.string()).string()};
            }
        }
        throw HelperError("Choose a folder that holds a memory or threads folder of markdown notes. To use the Python "
                          "bridge instead, switch Kiv Data to the bridge tier explicitly.");
    }
    for (const fs::path& candidate : {root, root / "operations" / "scripts"}) {
        if (!isBridgeFolder(candidate)) continue;
        // probeBridge throws instead of returning a result, so a folder that looks like a bridge
        // but does not answer ends the search; the second candidate is tried only when the first
        // does not look like one.
        probeBridge(helper, candidate);
        return {ContextSource::Tier::bridge, resolvedPath(candidate.string()).string()};
    }
    throw HelperError("No Kiv Python bridge in that folder. Choose a workspace with operations/scripts/kiv_api_bridge.py "
                      "and a venv, or switch Kiv Data to the notes tier.");
}

std::optional<std::string> gatingServerVersion(const KivControlHelper& helper) {
    const auto status = maintenanceStatus(helper);
    if (auto version = stringMember(status ? &*status : nullptr, "serverVersion")) return version;
    // The probe may take up to 8 seconds, so it runs only when the maintenance status names no
    // version.
    const auto health = healthProbe(helper, kGateHealthTimeoutSeconds);
    if (auto version = stringMember(health ? &*health : nullptr, "server_version")) return version;
    // The manifest comes last because it records a version without asking the server.
    if (const auto manifest = loadManifest(helper)) return manifest->version;
    return std::nullopt;
}

std::string contextReadme(const std::string& folderName, const std::string& sentence) {
    std::string title = folderName;
    // Only an ASCII lower-case first letter is raised: "memory" becomes "Memory". An empty name is
    // left empty.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return "# " + title + "\n\n" + sentence +
           "\n\n"
           "Any nesting and any filename works. Front matter is optional:\n"
           "\n"
           "    ---\n"
           "    type: decision\n"
           "    date: 2026-08-09\n"
           "    ---\n"
           "    # A heading becomes the summary\n"
           "\n"
           "A symlink here is followed, so you can point this at notes that already\n"
           "live somewhere else. Requires ziradez-ezoduv 6.22.1 or newer for links\n"
           "nested below the top level.";
}

// Can be repeated: existing folders and READMEs are kept, and "created" lists only folders made by
// this call. If a later step throws, what was already created stays on disk, and the next call
// carries on from there.
nlohmann::json createContextFolders(KivControlHelper& helper, const std::optional<std::string>& path) {
    const auto folder = path ? path : contextRootResolution(helper).suggested;
    if (!folder) {
        throw HelperError("Choose a work folder or meetings library first, so Kiv knows where your notes belong.");
    }
    const fs::path root = standardizedPath(*folder);
    // The root itself must already exist. Without this check create_directories would build a
    // mistyped path in full.
    if (!directoryExists(root)) throw HelperError("That folder does not exist: " + helper.redactPath(root.string()));

    nlohmann::json created = nlohmann::json::array();
    const std::pair<const char*, const char*> notesFolders[] = {
        {"memory", "Anything you write here becomes browsable Memory on your glasses."},
        {"threads", "One markdown file per ongoing thread. Front matter is optional."},
    };
    for (const auto& [name, sentence] : notesFolders) {
        const fs::path folderPath = root / name;
        if (!directoryExists(folderPath)) {
            fs::create_directories(folderPath);
            created.push_back(name);
        }
        // Runs for folders that already existed too, so one without a README gets it though it is
        // not listed as created.
        writeReadmeOnce(folderPath / "README.md", contextReadme(name, sentence));
    }

    // Resolved anew after the folders are made, since their presence can make the root one the
    // helper finds by itself. Candidates read earlier could lead to a needless environment change.
    const auto candidates = contextRootResolution(helper).candidates;
    bool pinned = false;
    if (std::find(candidates.begin(), candidates.end(), root.string()) == candidates.end()) {
        // Stays false both when the root is found without a pin and when there is no server to pin
        // it for; the reply says "ready" in either case.
        pinned = pinContextRoot(helper, root.string());
    }
    return {{"root", root.string()}, {"created", created}, {"pinnedContextDir", pinned}, {"state", "ready"}};
}

void setOperationsDirectory(KivControlHelper& helper, const CommandArguments& args) {
    const std::string folder = requiredArgument(args, "missing operations directory");
    // The folder is inspected before the version gate, so an unusable folder is reported first.
    // The same inspection travels with the change, where verifyChange holds the restarted server
    // to it.
    const MeetingsDirectoryInspection library = inspectMeetingsDirectory(folder);
    if (!library.valid()) throw HelperError(library.warning.value_or("That folder cannot be used as the meetings library."));
    requireVersion(helper, "6.21.33", "Update the server to 6.21.33 or newer before choosing this meetings library.");
    EnvironmentChange change{.operationLabel = "Meetings library", .requiredMeetingLibrary = library};
    if (library.layout == "direct") {
        change.values = {{"KIV_MEETINGS_ROOT", library.path}};
    } else {
        change.values = {{"KIV_OPERATIONS_DIR", library.path}};
        // Removes a root left by an earlier "direct" choice, so that it does not stay set beside
        // the new operations folder.
        change.removingKeys = {"KIV_MEETINGS_ROOT"};
    }
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}

void setContextDirectory(KivControlHelper& helper, const CommandArguments& args) {
    const std::string folder = requiredArgument(args, "missing Kiv data directory");
    const auto tier = args.option("--tier");
    if (tier && *tier != "bridge" && *tier != "files") throw HelperError("tier must be 'bridge' or 'files'");
    // Validation may run the bridge probe and settles the tier, which must be known before the
    // minimum version can be picked: 6.21.35 for the bridge, 6.22.0 for notes.
    const ContextSource source = validatedContextSource(helper, folder, tier);
    const bool bridge = source.tier == ContextSource::Tier::bridge;
    const std::string minimum = bridge ? "6.21.35" : "6.22.0";
    requireVersion(helper, minimum, "Update the server to " + minimum + " or newer before enabling Memory and Threads.");
    // One key is set and the other removed in the same change, so the two tiers do not end up set
    // together. A leftover KIV_SCRIPTS_DIR would make currentContextTier keep answering "bridge"
    // after a switch to notes.
    const EnvironmentChange change{
        .values = {{bridge ? "KIV_SCRIPTS_DIR" : "KIV_CONTEXT_DIR", source.path}},
        .removingKeys = {bridge ? "KIV_CONTEXT_DIR" : "KIV_SCRIPTS_DIR"},
        .operationLabel = kContextLabel,
        .requireContextProof = true,
    };
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}

void createContextFoldersCommand(KivControlHelper& helper, const CommandArguments& args) {
    // The folders are made while the arguments are evaluated, so an exception leaves before any
    // success reply is sent.
    helper.emit(true, "Memory and Threads folders ready", createContextFolders(helper, args.textOption("--path")));
}
