#include "tasks/task_requests.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "platform/listeners.h"
#include "pairing/pairing_token.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr double kRetryAfterDefaultSeconds = 2;
constexpr double kRetryAfterLongestSeconds = 10;

// The token goes only to a listener the kernel says is this user's; a port held by another account
// is, for these commands, a server that cannot be reached.
HTTPResponse sendWithToken(const KivControlHelper& helper, const ServerRequest& request, const std::string& token) {
    if (!listenersBelongTo(loopbackAPIPort(helper.environment()), geteuid())) {
        throw HelperError(kUnreachableServerMessage);
    }
    HTTPRequestOptions options;
    options.method = request.method;
    options.token = token;
    options.body = request.body;
    options.timeout = request.timeout;
    auto answer = localServerRequest(helper, request.path, options);
    if (!answer) throw HelperError(kUnreachableServerMessage);
    return std::move(*answer);
}

bool taskFileLocked(const HTTPResponse& answer) {
    if (answer.status != 503 || !answer.body) return false;
    return stringMember(objectMember(&*answer.body, "error"), "code") == "task_file_locked";
}

std::string taskRouteVersion(const std::string& path) {
    return path.rfind("/api/domains", 0) == 0 ? "6.44.2" : "6.44.0";
}

// Header names arrive in lower case, so any spelling of the header is found.
std::optional<std::string> retryAfterHeader(const HTTPResponse& answer) {
    auto found = answer.headers.find("retry-after");
    if (found == answer.headers.end()) return std::nullopt;
    return found->second;
}

// "[+-]digits[.digits]" or "[+-].digits": a plain decimal number, no exponent, no words.
std::optional<double> plainDecimalNumber(const std::string& text) {
    std::size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    std::size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9') {
            ++digits;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

double retryAfterSeconds(const std::optional<std::string>& header) {
    if (!header) return kRetryAfterDefaultSeconds;
    const auto seconds = plainDecimalNumber(trimWhitespace(*header));
    if (!seconds || !std::isfinite(*seconds)) return kRetryAfterDefaultSeconds;
    return std::clamp(*seconds, 0.0, kRetryAfterLongestSeconds);
}

HTTPResponse taskRequest(const KivControlHelper& helper, const ServerRequest& request) {
    const std::string token = readToken(helper);
    HTTPResponse answer = sendWithToken(helper, request, token);
    if (answer.status == 404) {
        throw HelperError("Update the managed server to " + taskRouteVersion(request.path) + " or newer for this (" +
                          request.path + " is not there).");
    }
    if (!taskFileLocked(answer)) return answer;
    helper.clock().sleep(retryAfterSeconds(retryAfterHeader(answer)));
    HTTPResponse second = sendWithToken(helper, request, token);
    if (taskFileLocked(second)) throw HelperError("Tasks file busy, try again");
    return second;
}

HTTPResponse morningBriefRequest(const KivControlHelper& helper, const ServerRequest& request) {
    const std::string token = readToken(helper);
    HTTPResponse answer = sendWithToken(helper, request, token);
    if (answer.status == 404) throw HelperError("Update the managed server to 6.43.0 or newer to use the Morning brief.");
    return answer;
}

std::string taskErrorMessage(const HTTPResponse& answer, const std::string& fallback) {
    const nlohmann::json* body = answer.body ? &*answer.body : nullptr;
    auto message = stringMember(objectMember(body, "error"), "message");
    return message && !message->empty() ? *message : fallback;
}

std::string morningBriefErrorMessage(const HTTPResponse& answer, const std::string& fallback) {
    return taskErrorMessage(answer, fallback);
}
