// The era reset. On the helper's own road the archive snapshot comes first and the era file is
// written only after the server confirmed it, so a failed snapshot never loses the day's count.

#include "context/message_era_reset.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "settings/glasses_data_dir.h"
#include "platform/listeners.h"
#include "files/durable_write.h"
#include "http/json_body.h"
#include "pairing/pairing_token.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kMessageEraResetTimeout = 30;
constexpr int kMessageEraArchiveTimeout = 20;
constexpr const char* kMessageEraFileName = "message-era.json";
constexpr const char* kMessageEraUnreachable =
    "Could not reach the glasses server to reset the count. Check that it is running, then try again.";

// Every missing folder on the way is made private: the server's data is the user's alone.
void createPrivateFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    // Climbs from the wanted folder to the first ancestor that exists. symlink_status does not
    // follow links, so a dangling link counts as existing and ends the climb. The root is its own
    // parent, which is why the loop has to break there.
    for (fs::path step = folder; !step.empty() && !fs::exists(fs::symlink_status(step, error)); step = step.parent_path()) {
        missing.push_back(step);
        if (step == step.parent_path()) break;
    }
    // The list runs from the deepest folder up, so it is walked backwards to create parents first.
    // If /a exists and /a/b/c is wanted, the list holds c, b and the folders are made as b, c.
    for (auto step = missing.rbegin(); step != missing.rend(); ++step) {
        // EEXIST is accepted because another process may create the folder after the check above.
        // The chmod that follows sets exactly 0700, whatever the umask took away.
        if (::mkdir(step->c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::system_error(errno, std::generic_category(), "Could not create " + step->string());
        }
        ::chmod(step->c_str(), 0700);
    }
}

HTTPRequestOptions eraPost(const std::string& token, int timeout) {
    HTTPRequestOptions options;
    options.method = "POST";
    options.token = token;
    options.timeout = timeout;
    return options;
}

// Runs only after the reset route answered 404 or 405, so the owner of the listening port has
// already been checked before the token is sent again.
void resetMessageEraFromDisk(const KivControlHelper& helper, const std::string& token) {
    const auto snapshot = localServerRequest(helper, "/api/archive/now", eraPost(token, kMessageEraArchiveTimeout));
    // No answer at all counts as a failed snapshot, just like a status outside 200 to 299.
    if (!snapshot || snapshot->status < 200 || snapshot->status > 299) {
        throw HelperError("Could not snapshot today's messages before resetting, so the count was left alone.");
    }
    // The instant is taken after the snapshot was confirmed, so the new era does not begin before
    // the archive request has finished.
    const json record = messageEraRecord(helper.clock().now());
    const fs::path folder = glassesDataDir(helper);
    createPrivateFolders(folder);
    // The folder must exist by now. Mode 0600 keeps the record readable by its owner only.
    atomicWriteData(json_text::pretty(record), folder / kMessageEraFileName, 0600);
    helper.emit(true,
                "Next message is #1. Older cards keep their numbers, and history stays in ARCHIVE. Reopen the "
                "phone companion if it still shows the old count.",
                {{"era", record.at("era")}, {"via", "disk"}});
}

}  // namespace

// Zero, which also stands for a reply without a count, falls through to the sentence that claims
// no archived sessions.
std::string resetMessageEraMessage(std::int64_t archived) {
    const std::string history = "History stays in ARCHIVE / Message History.";
    if (archived == 1) return "1 live session archived. Next message is #1. " + history;
    if (archived > 1) return std::to_string(archived) + " live sessions archived. Next message is #1. " + history;
    return "Next message is #1. Older cards keep their numbers. " + history;
}

// For an instant 86461250 milliseconds after the start of 1970, the era is "era-19700102000101"
// and startedAt is 86461250. The name drops the fraction, so two resets within one second share a
// name and can differ only in startedAt.
json messageEraRecord(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const auto whole = floor<seconds>(now);
    // Subtracting the start of the day leaves the time of day, which hh_mm_ss splits into hours,
    // minutes and seconds. No time zone is applied, so the result is UTC.
    const auto day = floor<days>(whole);
    const year_month_day date{day};
    const hh_mm_ss time{whole - day};
    char era[32];
    std::snprintf(era, sizeof era, "era-%04d%02u%02u%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return {{"era", era}, {"startedAt", milliseconds}, {"v", 1}};
}

void resetMessageEra(const KivControlHelper& helper) {
    const std::string token = readToken(helper);
    // The token goes only to a listener of this user; another account's program on the port is
    // no server to reset.
    if (!listenersBelongTo(loopbackAPIPort(helper.environment()), geteuid())) {
        // The user sees the same message as for a server that does not answer, and no request has
        // been sent.
        throw HelperError(kMessageEraUnreachable);
    }
    HTTPRequestOptions options = eraPost(token, kMessageEraResetTimeout);
    options.body = jsonBody({{"confirm", true}});
    const auto answer = localServerRequest(helper, "/api/message-era/reset", options);
    if (!answer) throw HelperError(kMessageEraUnreachable);
    // These two statuses are taken to mean that the server has no reset route. Any other failure
    // is reported below, so a server that has the route is not bypassed by writing its file.
    if (answer->status == 404 || answer->status == 405) return resetMessageEraFromDisk(helper, token);
    // Points into answer and is null for a body that is no object, so the reads below fall back to
    // their defaults.
    const json* body = answer->body && answer->body->is_object() ? &*answer->body : nullptr;
    if (answer->status != 200) throw HelperError(stringMember(body, "error").value_or("Reset failed"));
    const std::int64_t archived = jsonInt(anyMember(body, "archived")).value_or(0);
    helper.emit(true, resetMessageEraMessage(archived),
                {{"era", stringMember(body, "era").value_or("")},
                 {"previousEra", receivedMember(body, "previousEra")},
                 {"archived", archived},
                 {"via", "api"}});
}
