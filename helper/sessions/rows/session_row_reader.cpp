#include "sessions/rows/session_row_reader.h"

#include <algorithm>
#include <array>

#include "json/reply_members.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"

namespace {

// State words, provider names and ISO-8601 times are short; anything longer is no such value.
constexpr std::size_t kRowWordMaxChars = 64;
// Summaries, replies and what a wait asks for: shown as a line or two, never as a document.
constexpr std::size_t kRowProseMaxChars = 2000;

struct RowTextKey {
    std::string_view key;
    std::size_t maxChars;
};

constexpr std::array<RowTextKey, 14> kRowTextKeys{{
    {"provider", kRowWordMaxChars},
    {"name", titleRecordMaxChars},
    {"workspace", titleRecordMaxChars},
    {"state", kRowWordMaxChars},
    {"status", kRowWordMaxChars},
    {"waitingFor", kRowWordMaxChars},
    {"createdAt", kRowWordMaxChars},
    {"updatedAt", kRowWordMaxChars},
    {"discussion_summary", kRowProseMaxChars},
    {"activitySource", kRowWordMaxChars},
    {"subagentInFlightAt", kRowWordMaxChars},
    {"origin", kRowWordMaxChars},
    {"jobLabel", titleRecordMaxChars},
    {"jobScript", kRowProseMaxChars},
}};

// The server's state fields keep the scalar the server gave (null and numbers too); only their
// texts are redacted and cut, and a list or an object, which no state field is, is left out.
std::size_t serverStateTextMaxChars(std::string_view key) {
    return key == "waitingDetail" || key == "lastReply" ? kRowProseMaxChars : kRowWordMaxChars;
}

constexpr std::array<std::string_view, 5> kRowFlagKeys{"alive", "reachable", "pinned", "turnInFlight", "waitingOnUser"};

bool isSessionRowIdByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

}  // namespace

bool isSessionRowId(std::string_view id) {
    if (id.empty() || id.size() > sessionRowIdMaxBytes) return false;
    return std::all_of(id.begin(), id.end(), isSessionRowIdByte) && id.find("..") == std::string_view::npos;
}

std::optional<SessionRow> readSessionRow(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto id = stringMember(&value, "id");
    if (!id || !isSessionRowId(*id)) return std::nullopt;
    SessionRow row{{"id", *id}};
    for (const auto& [key, maxChars] : kRowTextKeys) {
        if (const auto text = stringMember(&value, key)) row[std::string(key)] = redactedTitle(*text, maxChars);
    }
    for (const std::string_view key : kRowFlagKeys) {
        if (const auto flag = boolMember(&value, key)) row[std::string(key)] = *flag;
    }
    for (const auto& stateKey : serverStateKeys) {
        const nlohmann::json* state = anyMember(&value, stateKey.key);
        if (state == nullptr) continue;
        if (state->is_string()) {
            row[stateKey.key] = redactedTitle(state->get_ref<const std::string&>(), serverStateTextMaxChars(stateKey.key));
        } else if (state->is_primitive()) {
            row[stateKey.key] = *state;
        }
    }
    return row;
}
