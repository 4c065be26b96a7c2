// Builds, writes, checks and restores the server and recovery launch agent property lists.

#include "launch/launch_agents.h"

#include <string>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "frame/test_home.h"
#include "files/durable_write.h"
#include "generations/generation_verification.h"
#include "pairing/managed_certificates.h"
#include "launch/node_version.h"
#include "launch/launch_environment.h"
#include "launch/stable_helper.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t launchAgentMode = 0600;
constexpr std::int64_t serverThrottleSeconds = 10;
constexpr std::int64_t recoveryIntervalSeconds = 60;
// Written into the recovery agent and compared again by recoveryLaunchAgentValid. After a change
// here, an agent already on disk counts as invalid until it is rewritten.
constexpr const char* recoveryCommand = "reconcile-automatic";

PropertyListValue text(const std::string& value) { return {value}; }

PropertyListArray textArray(const std::vector<std::string>& items) {
    PropertyListArray array;
    for (const auto& item : items) array.push_back(text(item));
    return array;
}

PropertyListDictionary textDictionary(const Environment& environment) {
    PropertyListDictionary dictionary;
    for (const auto& [key, value] : environment) dictionary.emplace(key, text(value));
    return dictionary;
}

// Throws instead of returning partial bytes. Callers serialize before they write, so a failure
// here leaves the file on disk as it was.
std::string serializedPropertyList(const PropertyListDictionary& dictionary) {
    auto bytes = serializePropertyList({dictionary}, PropertyListFormat::xml);
    if (!bytes) throw HelperError("Could not serialize the launch agent property list.");
    return *bytes;
}

void commitPropertyList(const PropertyListDictionary& dictionary, const fs::path& target) {
    atomicWriteData(serializedPropertyList(dictionary), target, launchAgentMode);
}

// Gives nothing when the file cannot be read, does not parse as a property list, or has something
// other than a dictionary at its root. Callers see these cases as one.
std::optional<PropertyListDictionary> readPropertyListDictionary(const fs::path& file) {
    auto bytes = readBoundedRegularFile(file, maximumStateFileBytes);
    auto value = bytes ? parsePropertyList(*bytes) : std::nullopt;
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

// A missing key counts as unequal. The expected value is wrapped as a property list value before
// comparing, so its type matters as well as its content; a text is therefore passed as
// std::string.
template <class Value>
bool entryEquals(const PropertyListDictionary& dictionary, const std::string& key, const Value& expected) {
    auto entry = dictionary.find(key);
    return entry != dictionary.end() && entry->second == PropertyListValue{expected};
}

}  // namespace

PropertyListDictionary serverLaunchAgent(const KivControlHelper& helper, const RuntimePaths& layout,
                                         const std::string& node, Environment environment) {
    // The environment was taken by value, so this changes only the agent's copy and leaves the
    // caller's map alone.
    environment["KIV_GLASSES_APP_DIR"] = layout.root.string();
    const HelperPaths& paths = helper.paths();
    return {
        {"Label", text(KivControlHelper::label)},
        {"ProgramArguments", {textArray(serverNodeArguments(node, layout))}},
        {"WorkingDirectory", text(layout.root.string())},
        {"EnvironmentVariables", {textDictionary(environment)}},
        {"RunAtLoad", {true}},
        // launchd restarts the server whenever it exits unsuccessfully, at most every 10 seconds.
        {"KeepAlive", {PropertyListDictionary{{"SuccessfulExit", {false}}}}},
        {"ThrottleInterval", {serverThrottleSeconds}},
        {"ProcessType", text("Interactive")},
        {"StandardOutPath", text(paths.serverLog().string())},
        {"StandardErrorPath", text(paths.serverErrorLog().string())},
    };
}

// The agent's runs find the helper's state through HOME. A helper working in a test home hands on
// its test settings too, so that the agent's runs act on that home and the test's loopback port
// instead of the machine's real server.
PropertyListDictionary recoveryEnvironment(const KivControlHelper& helper) {
    PropertyListDictionary variables{{"HOME", text(helper.home().string())}};
    if (!honouredTestHome(helper.environment())) return variables;
    for (const char* key : {"KIV_CONTROL_TEST_HOME", "KIV_CONTROL_TEST_API_PORT"}) {
        // A setting that is not there is left out of the agent, not written as an empty text.
        if (auto value = environmentValue(helper.environment(), key)) variables[key] = text(*value);
    }
    return variables;
}

// Both output streams go to the helper's own log, where the server agent keeps two separate files.
// The program path comes from helperCopyToRun, so the contents can change from one call to the
// next when that choice does.
PropertyListDictionary recoveryLaunchAgent(const KivControlHelper& helper) {
    const HelperPaths& paths = helper.paths();
    return {
        {"Label", text(KivControlHelper::recoveryLabel)},
        {"ProgramArguments", {textArray({helperCopyToRun(helper).string(), recoveryCommand})}},
        {"RunAtLoad", {true}},
        {"StartInterval", {recoveryIntervalSeconds}},
        {"ProcessType", text("Background")},
        {"StandardOutPath", text(paths.helperLog().string())},
        {"StandardErrorPath", text(paths.helperLog().string())},
        {"EnvironmentVariables", {recoveryEnvironment(helper)}},
    };
}

// Writing the file is the last step: the generation, the node version and the environment must all
// succeed before it, so a throw from any of them leaves the earlier agent in place. Certificates
// are provisioned before that, so they may already have been handled when a later step fails.
void writeLaunchAgent(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    const GenerationRecord generation = verifyGeneration(helper, currentGenerationRecord(manifest));
    const std::string node = manifestNode(helper, manifest);
    // manifestNode hands back a configured path without testing it, so this is where a node that
    // is gone or too old is stopped.
    if (!nodeVersion(helper, node).valid) throw HelperError("Configured Node.js is unavailable or too old.");
    const RuntimePaths layout = runtimePaths(generation.path);
    // Without certificates the server still serves plain HTTP, so their absence never stops it.
    provisionCerts(helper, generation.path);
    const PropertyListDictionary agent = serverLaunchAgent(helper, layout, node, launchEnvironment(helper, manifest));
    commitPropertyList(agent, helper.paths().plistURL());
}

bool writeRecoveryLaunchAgent(const KivControlHelper& helper) {
    const fs::path& target = helper.paths().recoveryPlistURL();
    const std::string bytes = serializedPropertyList(recoveryLaunchAgent(helper));
    // A missing or unreadable file compares unequal to the bytes and is therefore written. Since
    // the whole serialized text is compared, a change in any key, such as a log path, leads to a
    // rewrite, though recoveryLaunchAgentValid looks at only four keys.
    if (readBoundedRegularFile(target, maximumStateFileBytes) == bytes) return false;
    atomicWriteData(bytes, target, launchAgentMode);
    return true;
}

bool recoveryLaunchAgentValid(const KivControlHelper& helper) {
    const HelperPaths& paths = helper.paths();
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as a
    // missing helper, and the answer is false.
    if (!fs::exists(paths.stableHelper(), error)) return false;
    auto agent = readPropertyListDictionary(paths.recoveryPlistURL());
    // The stable copy, or the copy that runs in its place where the stable copy cannot.
    const auto runs = [&](const fs::path& program) {
        // Dereferences the agent without a test, so it may be called only after the check that the
        // agent was read.
        return entryEquals(*agent, "ProgramArguments", textArray({program.string(), recoveryCommand}));
    };
    // The order matters: the agent is tested first because every later term reads from it. The
    // copy to run is looked up only when the stable copy's path does not match.
    return agent && entryEquals(*agent, "Label", std::string(KivControlHelper::recoveryLabel)) &&
           (runs(paths.stableHelper()) || runs(helperCopyToRun(helper))) && entryEquals(*agent, "RunAtLoad", true) &&
           entryEquals(*agent, "StartInterval", recoveryIntervalSeconds);
}

// Returns the raw bytes without parsing them, so an agent in another format or with unknown keys
// can still be put back unchanged.
std::optional<std::string> launchAgentPlistBytes(const KivControlHelper& helper) {
    return readBoundedRegularFile(helper.paths().plistURL(), maximumStateFileBytes);
}

// Replaces the file only; the bytes are not checked, and launchd is not told to load the job
// again.
void restoreLaunchAgentPlist(const KivControlHelper& helper, const std::string& bytes) {
    atomicWriteData(bytes, helper.paths().plistURL(), launchAgentMode);
}
