/*
 * Checks what choosing a workspace changes in an existing server's launch agent and what it leaves
 * alone. A legacy property list is written to the helper's plist path, a candidate is derived from
 * it, and the candidate is parsed back and compared with the legacy dictionary still held in
 * memory. The candidate then replaces the legacy file, and the configured work folder is read from
 * there. The steps depend on that order because both calls under test receive the helper and find
 * the installed file through it.
 */
#include <map>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "files/durable_write.h"
#include "state/work_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "settings/work_folder_change.h"

namespace {

// The launch agent of a known legacy server, as found before adoption.
PropertyListDictionary workspaceLegacyServer(const std::filesystem::path& home) {
    // Used for both WorkingDirectory and KIV_GLASSES_APP_DIR, the two entries that must still name
    // this folder after the workspace changes.
    const std::string appFolder = (home / "kiv-glasses-app").string();
    return {
        {"Label", {std::string(KivControlHelper::label)}},
        {"ProgramArguments",
         {PropertyListArray{
             {std::string("/bin/bash")},
             {(home / "Library/Application Support/Kiv Glasses/runtime/start-server.sh").string()}}}},
        {"WorkingDirectory", {appFolder}},
        {"EnvironmentVariables",
         {PropertyListDictionary{
             {"KIV_GLASSES_APP_DIR", {appFolder}},
             {"KIV_SCRIPTS_DIR", {(home / "pipeline/operations/scripts").string()}},
             {"KIV_API_TOKEN", {std::string("stand-in-token-nobody-read")}},
         }}},
    };
}

// A missing key and a value that is not text both give an empty result. Two empty results compare
// equal, so a comparison has meaning only where the legacy side is known to hold the key.
std::optional<std::string> workspaceText(const PropertyListDictionary& dictionary, const std::string& key) {
    const auto entry = dictionary.find(key);
    if (entry == dictionary.end() || !entry->second.string()) return std::nullopt;
    return *entry->second.string();
}

std::optional<std::string> workspaceEntry(const std::map<std::string, std::string>& environment,
                                          const std::string& key) {
    const auto entry = environment.find(key);
    if (entry == environment.end()) return std::nullopt;
    return entry->second;
}

}  // namespace

// Setup that fails throws HelperError, because the later checks would have nothing to examine; the
// properties under test go through expect.
void inPlaceWorkspaceChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    const std::filesystem::path home = helper.home();

    // Clears anything left at this path before the candidate is built. The error-code overload
    // keeps a failed removal from throwing, and an absent file is no error.
    std::error_code ignored;
    std::filesystem::remove(helper.paths().inPlaceURL(), ignored);
    const std::filesystem::path workspace = home / "selected-workspace";
    std::filesystem::create_directories(workspace);
    selfTestWriteFile(workspace / "AGENTS.md", "# selected\n");

    const PropertyListDictionary legacy = workspaceLegacyServer(home);
    const std::optional<std::string> legacyBytes = serializePropertyList({legacy}, PropertyListFormat::xml);
    if (!legacyBytes) throw HelperError("Could not write the legacy server property list.");
    // Has to be on disk before the candidate is requested, since that call is given no property
    // list. Mode 0600 limits the file to its owner, as its environment carries an API token entry.
    atomicWriteData(*legacyBytes, helper.paths().plistURL(), 0600);

    const std::string candidateData = inPlaceCandidatePlist(helper, workspace.string());
    const std::optional<PropertyListValue> parsed = parsePropertyList(candidateData);
    // Points into `parsed`, which must outlive it. It is null when the text does not parse or its
    // root is not a dictionary.
    const PropertyListDictionary* candidate = parsed ? parsed->dictionary() : nullptr;
    const auto candidateEnvironment =
        candidate ? stringMapEntry(*candidate, "EnvironmentVariables") : std::nullopt;
    // Stops here because the checks below dereference both the environment and `candidate`; a null
    // `candidate` also ends up in this branch.
    if (!candidateEnvironment)
        throw HelperError("self-test failed: the in-place candidate must hold a map of environment texts");
    const auto legacyEnvironment = stringMapEntry(legacy, "EnvironmentVariables");

    run.expect([&] { return workspaceEntry(*candidateEnvironment, "KIV_WORKDIR") == workspace.string(); },
               "in-place candidate writes provider-neutral workspace");
    // This key must name the same folder as KIV_WORKDIR, so a reader of either one gets the same
    // workspace.
    run.expect([&] { return workspaceEntry(*candidateEnvironment, "DIROR_EROREZE_REDUVUV") == workspace.string(); },
               "in-place candidate keeps legacy provider workspace coherent");
    run.expect(
        [&] {
            // The expected value comes from the legacy dictionary, so the scripts folder must stay
            // <home>/pipeline/operations/scripts although the workspace is now
            // <home>/selected-workspace.
            const std::optional<std::string> installed =
                legacyEnvironment ? workspaceEntry(*legacyEnvironment, "KIV_SCRIPTS_DIR") : std::nullopt;
            return workspaceEntry(*candidateEnvironment, "KIV_SCRIPTS_DIR") == installed;
        },
        "workspace selection does not mutate the pipeline root");
    run.expect([&] { return workspaceText(*candidate, "WorkingDirectory") == workspaceText(legacy, "WorkingDirectory"); },
               "workspace selection preserves server WorkingDirectory");
    run.expect(
        [&] {
            return workspaceEntry(*candidateEnvironment, "KIV_GLASSES_APP_DIR") == (home / "kiv-glasses-app").string();
        },
        "workspace selection preserves server app directory");

    // Overwrites the legacy file, which has no KIV_WORKDIR entry, so the work folder read next can
    // come from the candidate. The comparisons above are done by then.
    atomicWriteData(candidateData, helper.paths().plistURL(), 0600);
    run.expect([&] { return configuredWorkDirectory(helper) == workspace.string(); },
               "status reads and validates the selected LaunchAgent workspace");
}
