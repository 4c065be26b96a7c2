#include "sessions/commands/stream/session_stream_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "frame/helper_error.h"
#include "http/http_message_rules.h"
#include "http/listener_admission.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_endpoint.h"
#include "http/loopback_http.h"
#include "sessions/rows/session_ids.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "sessions/commands/stream/session_stream_transfer.h"
#include "frame/whitespace_trim.h"

namespace {

// Longer than one pass of the watcher and the grace it gives a stopped transfer.
constexpr double kSessionStreamWatcherSlackSeconds = 5;

bool isStreamIdDigit(char c) { return c >= '0' && c <= '9'; }

// 1 to 128 ASCII letters, digits, ".", "_" or "-", and not only dots: the id goes into the route's
// path as it is, where "." or ".." would name another route.
bool isStreamSessionId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    const bool allowed = std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isStreamIdDigit(c) || c == '.' || c == '_' ||
               c == '-';
    });
    return allowed && id.find_first_not_of('.') != std::string::npos;
}

std::size_t leadingDigits(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isStreamIdDigit) - text.begin());
}

// The server's event id form: 1 to 16 digits, optionally a point and 1 to 12 digits.
bool isStreamEventId(std::string_view text) {
    const std::size_t whole = leadingDigits(text);
    if (whole < 1 || whole > 16) return false;
    text.remove_prefix(whole);
    if (text.empty()) return true;
    if (text.front() != '.') return false;
    text.remove_prefix(1);
    const std::size_t fraction = leadingDigits(text);
    return fraction >= 1 && fraction <= 12 && fraction == text.size();
}

LoopbackTransferRequest sessionStreamRequest(const KivControlHelper& helper, const std::string& path,
                                             const std::string& token, double maxSeconds) {
    LoopbackTransferRequest request;
    request.port = loopbackAPIPort(helper.environment());
    request.target = path;
    // The client takes the token out for a listener that is not this user's, as for every request.
    request.headers.emplace_back(kPairingTokenHeader, token);
    request.headers.emplace_back("Accept", "text/event-stream");
    // The watcher ends the stream at the end of its life and names that reason; the transfer's own
    // clocks only stand behind it, in case the watcher could not stop it.
    request.idleSeconds = maxSeconds + kSessionStreamWatcherSlackSeconds;
    request.limitSeconds = maxSeconds + kSessionStreamWatcherSlackSeconds;
    return request;
}

}  // namespace

SessionStreamOptions sessionStreamOptions(const CommandArguments& args) {
    SessionStreamOptions options;
    options.sessionId = trimWhitespaceAndNewlines(args.option("--session").value_or(""));
    if (options.sessionId.empty()) throw HelperError("--session is required");
    options.provider = lowercaseASCII(trimWhitespaceAndNewlines(args.option("--provider").value_or("claude")));
    if (options.provider != "claude" && options.provider != "codex" && options.provider != "cursor") {
        throw HelperError("Unknown provider");
    }
    if (!isStreamSessionId(options.sessionId)) throw HelperError("Invalid session id");
    const auto after = args.option("--after");
    if (after && isStreamEventId(*after)) options.after = after;
    options.seedTurn = args.option("--seed") == "turn";
    options.maxSeconds = sessionStreamMaxSeconds(args.option("--max-seconds"));
    return options;
}

double sessionStreamMaxSeconds(const std::optional<std::string>& text) {
    if (!text || text->empty()) return kSessionStreamDefaultMaxSeconds;
    std::string_view digits = *text;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || digits.front() == '+' || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(value) || value <= 0) {
        return kSessionStreamDefaultMaxSeconds;
    }
    return std::min(value, kSessionStreamLongestMaxSeconds);
}

std::string sessionStreamPath(const SessionStreamOptions& options) {
    std::string path = "/api/agent-sessions/" + options.provider + "/" + options.sessionId + "/stream";
    std::string query;
    if (options.after) query = "after=" + *options.after;
    if (options.seedTurn) query += (query.empty() ? "" : "&") + std::string("seed=turn");
    return query.empty() ? path : path + "?" + query;
}

void emitSessionStream(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionStreamOptions options = sessionStreamOptions(args);
    const std::string token = speakerReviewToken(helper);
    const std::string path = sessionStreamPath(options);
    if (!loopback::isRequestPath(path)) throw HelperError("Bad stream URL");

    SessionStreamPump pump([&helper](const std::string& line) { helper.progress(line); }, helper.clock());
    const double startedAt = helper.clock().uptime();
    SessionStreamEnd end;
    {
        LoopbackSessionStream stream(sessionStreamRequest(helper, path, token, options.maxSeconds), pump);
        end = watchSessionStream(stream, helper.clock(), startedAt, options.maxSeconds);
    }
    helper.emit(true, "Stream ended", {{"reason", end.reason}, {"frames", end.frames}, {"status", end.status}});
}
