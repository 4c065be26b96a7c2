/*
 * Runs the meeting sync script once, as a child process, and replies with its last words. It first
 * asks the local server whether meeting work is going on and refuses if so, then finds the scripts
 * folder, checks the launcher and the script in it, and starts them in an environment made for the
 * child. Every obstacle on the way, a non-zero exit included, is thrown as a HelperError, so a
 * reply is printed only for a finished run. The output is read from its end, for success and
 * failure alike.
 */
#include "meetings/sync/meeting_sync_now.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "settings/meeting_sync_environment.h"
#include "launch/launchd_control.h"
#include "server_folders/folder_paths.h"
#include "server_folders/server_environment.h"
#include "status/meeting_status.h"
#include "text/utf8_tail.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kMeetingSyncHealthTimeout = 8;
constexpr std::size_t kMeetingSyncFailureLines = 8;
// The script may print up to the capture limit; the reply only ever quotes its last words, so only
// the output's end is read for them, starting on a whole character.
constexpr std::size_t kMeetingSyncMessageWindow = 16 * 1024;

// The lines of the output's last window, without the empty ones.
std::vector<std::string> meetingSyncOutputLines(std::string_view output) {
    if (output.size() > kMeetingSyncMessageWindow) {
        // The cut is made by bytes and can fall inside a character, whose leftover bytes the loop
        // below removes. The first line kept may therefore be only the end of a longer one.
        output.remove_prefix(output.size() - kMeetingSyncMessageWindow);
        while (!output.empty() && utf8_tail::isContinuationByte(output.front())) output.remove_prefix(1);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        // Two newlines in a row give an empty stretch, which is skipped; a line of spaces is kept,
        // and meetingSyncFinishedMessage passes over it itself.
        if (end > start) lines.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<json> meetingSyncHealth(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.timeout = kMeetingSyncHealthTimeout;
    auto answer = localServerRequest(helper, "/api/health", options);
    // No answer, no body and a body that is not an object all give nothing, and the status
    // functions are then called without health data.
    if (!answer || !answer->body || !answer->body->is_object()) return std::nullopt;
    return std::move(*answer->body);
}

// The meeting work a restart would cut off, judged as the status reply judges it.
bool meetingWorkInProgress(const KivControlHelper& helper) {
    const std::optional<json> health = meetingSyncHealth(helper);
    json fields = meetingSyncStatusFields(helper, health);
    // The order matters: update() overwrites, so the lifecycle value wins where both sets share a
    // name, and the overlay then works on the merged fields.
    fields.update(meetingLifecycleStatusFields(health));
    applyIdleMeetingWorkOverlay(fields);
    // Either flag is enough to refuse. A flag that is missing counts as not set.
    return boolMember(&fields, "meetingSyncActive") == true || boolMember(&fields, "meetingSyncBlocksRestart") == true;
}

// What the loaded service runs with wins; the configured environment stands in when it is not loaded.
std::optional<std::string> meetingSyncScriptsFolder(const KivControlHelper& helper, const Environment& configured) {
    if (auto loaded = loadedEnvironmentValue(helper, "KIV_SCRIPTS_DIR")) return loaded;
    return environmentValue(configured, "KIV_SCRIPTS_DIR");
}

bool meetingSyncFileExists(const std::string& path) {
    std::error_code error;
    // With the error code this does not throw on a path that cannot be looked up; such a path
    // counts as absent.
    return fs::exists(path, error);
}

}  // namespace

MeetingSyncTooling meetingSyncTooling(const std::optional<std::string>& scriptsDir,
                                      const std::function<bool(const std::string&)>& fileExists,
                                      const std::function<bool(const std::string&)>& isExecutable) {
    // An unset folder and one of nothing but whitespace end in the same error.
    const std::string folder = trimWhitespaceAndNewlines(scriptsDir.value_or(""));
    if (folder.empty()) throw HelperError("KIV_SCRIPTS_DIR is not set on the server. Meeting sync cannot run.");
    // A relative folder would be found from wherever the helper happened to start.
    if (!fs::path(folder).is_absolute()) {
        throw HelperError("KIV_SCRIPTS_DIR is not an absolute folder on the server. Meeting sync cannot run.");
    }
    const MeetingSyncTooling tooling{(fs::path(folder) / "kiv_python").string(),
                                     (fs::path(folder) / "sync_meetings.py").string()};
    // The launcher is the program that gets started, so it must be executable; the script is only
    // its argument and just has to exist.
    if (!fileExists(tooling.launcher) || !isExecutable(tooling.launcher)) {
        throw HelperError("kiv_python is missing in KIV_SCRIPTS_DIR. Meeting sync cannot run.");
    }
    if (!fileExists(tooling.script)) {
        throw HelperError("sync_meetings.py is missing in KIV_SCRIPTS_DIR. Meeting sync cannot run.");
    }
    return tooling;
}

Arguments meetingSyncArguments(const std::string& script) { return {script}; }

std::string meetingSyncFinishedMessage(const std::string& output) {
    const std::vector<std::string> lines = meetingSyncOutputLines(output);
    // Searches from the end for a line with more than spaces and tabs: "Saved 3" followed by a
    // line of blanks still gives "Saved 3".
    const auto said = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line.find_first_not_of(" \t") != std::string::npos;
    });
    return said == lines.rend() ? "Meeting sync finished" : *said;
}

std::string meetingSyncFailureMessage(const std::string& output) {
    const std::vector<std::string> lines = meetingSyncOutputLines(output);
    // With 11 lines this is 3, so the lines at index 3 to 10, the last eight, are quoted; with
    // eight or fewer it is 0 and all are.
    const std::size_t first = lines.size() > kMeetingSyncFailureLines ? lines.size() - kMeetingSyncFailureLines : 0;
    std::string tail;
    for (std::size_t index = first; index < lines.size(); ++index) {
        if (index > first) tail += '\n';
        tail += lines[index];
    }
    return tail.empty() ? "Meeting sync failed." : tail;
}

void emitMeetingSyncNow(const KivControlHelper& helper) {
    // Asked before anything else, so a busy server stops the command before the folder is looked
    // up or a process started.
    if (meetingWorkInProgress(helper)) {
        throw HelperError("Meeting work is in progress. Wait until Meeting sync is idle.");
    }
    const Environment configured = serverEnvironment(helper);
    const std::optional<std::string> scriptsFolder = meetingSyncScriptsFolder(helper, configured);
    const MeetingSyncTooling tooling = meetingSyncTooling(
        scriptsFolder, meetingSyncFileExists, [](const std::string& path) { return isExecutableFile(path); });
    const Arguments arguments = meetingSyncArguments(tooling.script);
    // Looks through the final list for the flag alone or with a value, as in --force=1, so an
    // argument added in meetingSyncArguments is checked here too.
    if (std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
            return argument == "--force" || argument.starts_with("--force=");
        })) {
        throw HelperError("Meeting sync refuses --force so deletions are not auto-committed.");
    }
    ExecuteOptions options;
    // The child gets the same folder the launcher and script were just found in, whether it came
    // from the loaded service or the configuration.
    options.environment = meetingSyncChildEnvironment(helper.environment(), configured, scriptsFolder);
    options.timeout = meetingSyncTimeout;
    options.heartbeat = "Meeting sync still running\u2026";
    helper.progress("Running meeting sync\u2026");
    const CommandResult result = runProgram(helper, tooling.launcher, arguments, options);
    if (result.code != 0) throw HelperError(meetingSyncFailureMessage(result.output));
    // Reached only after exit code 0 and without --force, which is why both values are fixed.
    helper.emit(true, meetingSyncFinishedMessage(result.output), {{"code", 0}, {"forced", false}});
}
