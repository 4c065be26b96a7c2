/*
 * Reads live Claude peers out of JSON as session rows, lays their state over rows already listed,
 * and holds the small label, title and count rules that go with this. A peer becomes a row in
 * `claudePeerProjection`; `overlayLiveState` then works on rows alone and matches them by
 * lower-cased id. Labels are made in two steps: a folder name is worked out at full length first,
 * and redaction and the cut come last, in the public functions. Nothing here keeps state between
 * calls.
 */
#include "sessions/commands/peer_rows.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "json/reply_members.h"
#include "sessions/commands/session_ids.h"
#include "sessions/commands/session_row_reader.h"
#include "sessions/discovery/session_limits.h"
#include "text/redaction.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::array<const char*, 3> kDroppedKeys{"age", "limit", "oversized"};
// Compared with a lower-cased title, so it has to stay in lower case.
constexpr std::string_view kKeepWarmProofPrefix = "this is an automated local readiness check";

std::string lastPathComponent(const std::string& path) {
    // `filename()` is empty for a path that ends in "/", so the trailing ones go first:
    // "/srv/notes//" gives "notes".
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return "/";
    return std::filesystem::path(trimmed).filename().string();
}

// A Windows working folder ("D:\Notes\Home", also with "/"), as a transcript written there names it.
bool isWindowsPath(const std::string& text) {
    return text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           (text[2] == '\\' || text[2] == '/');
}

// Trailing separators are skipped before the last one is looked for: in "D:\Notes\Home\" `end` is
// 12 and `separator` 8, which gives "Home". A bare "D:\" has no separator before `end` and gives
// "D:".
std::string windowsLastPathComponent(const std::string& path) {
    const size_t end = path.find_last_not_of("\\/");  // the drive letter at least
    const size_t separator = path.find_last_of("\\/", end);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return path.substr(start, end - start + 1);
}

// An optional sign and decimal digits only.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
    size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // An empty text and a lone sign both end here.
    if (start == text.size()) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    // Digits alone can still exceed 64 bits, where `stoll` throws; such a text counts as no
    // number.
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Accepts a count as an integer, a float or a decimal string: 2.9 reads as 2 and "12" as 12. A
// missing value, another type and anything negative read as 0.
std::int64_t droppedCount(const nlohmann::json* value) {
    std::optional<std::int64_t> count;
    if (value == nullptr) {
        count = std::nullopt;
    } else if (value->is_number_integer()) {
        count = integerValue(*value);
    } else if (value->is_number_float()) {
        const double number = value->get<double>();
        // Beyond the 64-bit range a count means nothing; it reads as none.
        if (std::isfinite(number) && std::fabs(number) < 9.2e18) count = static_cast<std::int64_t>(std::trunc(number));
    } else if (value->is_string()) {
        count = decimalInteger(value->get<std::string>());
    }
    return std::max<std::int64_t>(0, count.value_or(0));
}

}  // namespace

std::string lowercasedRowId(const SessionRow& row) {
    return unicode_text::lowercased(stringMember(&row, "id").value_or(""));
}

DroppedCounts noDroppedCounts() { return {{"age", 0}, {"limit", 0}, {"oversized", 0}}; }

nlohmann::json droppedCountsJSON(const DroppedCounts& dropped) {
    // Starts as an object so that an empty map is written as {} and not as null.
    nlohmann::json counts = nlohmann::json::object();
    for (const auto& [key, count] : dropped) counts[key] = count;
    return counts;
}

std::optional<SessionRow> claudePeerProjection(const nlohmann::json& peer, SessionTime now) {
    const auto id = stringMember(&peer, "id");
    if (!id || id->empty()) return std::nullopt;
    const bool alive = boolMember(&peer, "alive").value_or(false);
    const std::string status = stringMember(&peer, "status").value_or("");
    const std::string waitingFor = stringMember(&peer, "waitingFor").value_or("");
    const std::string lastActive = peerTimeISO(anyMember(&peer, "lastActiveAt"));
    SessionRow row{
        {"id", *id},
        {"provider", "claude"},
        {"name", stringMember(&peer, "name").value_or("")},
        {"workspace", workspaceLabel(stringMember(&peer, "workspace").value_or(""))},
        {"state", claudePeerState(alive, status, waitingFor, lastActive, now)},
        {"status", status},
        {"waitingFor", waitingFor},
        {"alive", alive},
        {"reachable", boolMember(&peer, "reachable").value_or(false)},
        {"createdAt", peerTimeISO(anyMember(&peer, "startedAt"))},
        {"updatedAt", lastActive},
    };
    // `update` overwrites, so a server state key with the same name as one set above wins.
    row.update(serverStateProjection(peer));
    return readSessionRow(row);
}

// A row takes the state of the first peer in `live` that matches it, and one peer may serve
// several rows. Rows without an id pass through untouched, and the listed rows keep their order
// ahead of the appended peers.
std::vector<SessionRow> overlayLiveState(const std::vector<SessionRow>& rows, const std::vector<SessionRow>& live) {
    if (live.empty()) return rows;
    std::vector<SessionRow> result = rows;
    std::set<std::string> matched;
    for (auto& row : result) {
        const std::string rowId = lowercasedRowId(row);
        if (rowId.empty()) continue;
        const SessionRow* match = nullptr;
        for (const auto& peer : live) {
            const std::string peerId = lowercasedRowId(peer);
            // The peer's id is the prefix and the row's id the full one; swapping the arguments
            // would lose the short-id matches.
            if (!peerId.empty() && isSessionIdPrefixOf(peerId, rowId)) {
                match = &peer;
                break;
            }
        }
        if (match == nullptr) continue;
        // Records the peer's own id, which may be shorter than the row's, because the loop below
        // looks peers up by it.
        matched.insert(lowercasedRowId(*match));
        if (match->contains("alive")) row["alive"] = (*match)["alive"];
        if (match->contains("state")) row["state"] = (*match)["state"];
        // Unlike "alive" and "state", these two are cleared when the peer lacks them, so that an
        // old wait or status does not stay on a row that now has live state.
        row["waitingFor"] = match->contains("waitingFor") ? (*match)["waitingFor"] : nlohmann::json("");
        row["status"] = match->contains("status") ? (*match)["status"] : nlohmann::json("");
        for (const auto& stateKey : serverStateKeys) {
            if (match->contains(stateKey.key)) row[stateKey.key] = (*match)[stateKey.key];
        }
    }
    for (const auto& peer : live) {
        const std::string peerId = lowercasedRowId(peer);
        if (!peerId.empty() && !matched.contains(peerId)) result.push_back(peer);
    }
    return result;
}

bool isPetLiveRow(const SessionRow& row) {
    // Tested first, so a keep-warm session is left out even while it is alive or running.
    if (isKeepWarmSessionTitle(stringMember(&row, "name").value_or(""))) return false;
    if (boolMember(&row, "alive") == true) return true;
    const auto state = stringMember(&row, "state");
    // A row whose "alive" is false or absent still counts when its state says it is working or
    // waiting.
    return state == "running" || state == "waiting";
}

bool isKeepWarmSessionTitle(std::string_view title) {
    const std::string folded = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(title)));
    // "ready" must be the whole title, so " Ready " matches and "Ready to ship" does not; the
    // longer phrase only has to start it.
    return folded == "ready" || folded.starts_with(kKeepWarmProofPrefix);
}

namespace {

constexpr std::size_t kWorkingFolderMaxChars = 1024;

// The rules run in order and the first that fits wins: absolute path, Windows path, work
// repository, the part after the last "GitHub-". When none fits, an encoded name comes back with
// its leading "-", which `projectFolderName` relies on to tell that no rule applied.
std::string workspaceFolderName(std::string_view pathOrEncodedName) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(pathOrEncodedName));
    if (trimmed.empty()) return "";
    if (trimmed.front() == '/') return lastPathComponent(trimmed);
    if (isWindowsPath(trimmed)) return windowsLastPathComponent(trimmed);
    const std::string name = trimmed.front() == '-' ? trimmed.substr(1) : trimmed;
    if (name.find(kWorkRepositoryName) != std::string::npos) return kWorkRepositoryName;
    // Case-insensitive search for the last "GitHub-"; ASCII folding keeps byte offsets intact.
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t marker = folded.rfind("github-");
    // 7 is the length of "github-": "-home-mara-GitHub-notes-app" gives "notes-app".
    if (marker != std::string::npos) return name.substr(marker + 7);
    return lastPathComponent(trimmed);
}

// The project's part of a tool's encoded project folder name, before any bound.
std::string projectFolderName(const std::filesystem::path& projectFolder) {
    const std::string name = trimWhitespaceAndNewlines(projectFolder.filename().string());
    std::string label = workspaceFolderName(name);
    // Goes on only for an encoded name that no rule shortened.
    if (label != name || name.empty() || name.front() != '-') return label;
    // <home>/.<tool>/projects/<name>
    const std::string home = projectFolder.parent_path().parent_path().parent_path().lexically_normal().string();
    // Encodes the home folder the way the project name is encoded, so that the two can be
    // compared: "/home/mara" becomes "-home-mara".
    std::string encodedHome = home;
    while (encodedHome.size() > 1 && encodedHome.back() == '/') encodedHome.pop_back();
    for (char& c : encodedHome) {
        if (c == '/' || c == '.') c = '-';
    }
    // A project in the home folder itself is labelled by the home's own name.
    if (name == encodedHome) return lastPathComponent(home);
    // The added "-" keeps "/home/mara" from claiming "-home-maralyn-app". For
    // "-home-mara--openclaw-workspace" the first 10 characters go, leaving "--openclaw-workspace",
    // whose dashes are skipped below.
    if (encodedHome.size() > 1 && name.starts_with(encodedHome + "-")) label = name.substr(encodedHome.size());
    // The "-" of each "/" (and of the "." of a hidden folder) before the first folder name.
    const std::size_t first = label.find_first_not_of('-');
    // A name of dashes alone is returned whole, since cutting them would leave an empty label.
    return first == std::string::npos ? name : label.substr(first);
}

}  // namespace

std::string workspaceLabel(std::string_view pathOrEncodedName) {
    return redactedTitle(workspaceFolderName(pathOrEncodedName), titleRecordMaxChars);
}

std::string projectFolderLabel(const std::filesystem::path& projectFolder) {
    return redactedTitle(projectFolderName(projectFolder), titleRecordMaxChars);
}

std::string boundedWorkingFolder(std::string_view path) { return redactedTitle(path, kWorkingFolderMaxChars); }

DroppedCounts agentSessionDroppedProjection(const nlohmann::json& listOrCache) {
    const nlohmann::json* dropped = objectMember(&listOrCache, "dropped");
    DroppedCounts counts;
    // Sets each key, with 0 where no count is found, so readers need not test for a missing one.
    for (const char* key : kDroppedKeys) counts[key] = droppedCount(anyMember(dropped, key));
    return counts;
}

std::string sessionFallbackTitle(const std::string& provider) {
    if (provider == "codex") return "Codex session";
    if (provider == "cursor") return "Cursor session";
    return "Claude session";
}
