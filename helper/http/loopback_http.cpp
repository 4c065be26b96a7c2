// The helper's one way to call the local server: a blocking request over loopback HTTP that
// returns the answer, whatever its status, or nothing when no answer came in time.

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

// parseBoundedJSON, shared with kiv-launchd.
#include "kiv_common/bounded_input.h"
#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_endpoint.h"
#include "http/loopback_http.h"
#include "http/listener_admission.h"
#include "http/loopback_http_client.h"
#include "frame/test_home.h"

namespace {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

bool sameHeaderName(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// A later value replaces an earlier one of the same name, keeping the earlier one's place.
void setHeader(HeaderList& headers, const std::string& name, const std::string& value) {
    auto existing = std::find_if(headers.begin(), headers.end(),
                                 [&](const auto& header) { return sameHeaderName(header.first, name); });
    if (existing != headers.end()) {
        existing->second = value;
    } else {
        headers.emplace_back(name, value);
    }
}

void setHeaderWhenGiven(HeaderList& headers, const std::string& name, const std::optional<std::string>& value) {
    if (value) setHeader(headers, name, *value);
}

// Whether the pairing token goes too is the client's judgement of the listener (`admitListener`).
HeaderList requestHeaders(const HTTPRequestOptions& options) {
    HeaderList headers;
    setHeaderWhenGiven(headers, kPairingTokenHeader, options.token);
    setHeaderWhenGiven(headers, "X-KIV-Maintenance-Lease", options.maintenanceLease);
    setHeaderWhenGiven(headers, "X-KIV-Maintenance-Operation", options.maintenanceOperation);
    setHeaderWhenGiven(headers, "X-KIV-Maintenance-Nonce", options.maintenanceNonce);
    for (const auto& [name, value] : options.headers) setHeader(headers, name, value);
    if (options.body) setHeader(headers, "Content-Type", "application/json");
    return headers;
}

struct RequestTiming {
    double idleSeconds;
    double waitSeconds;
};

// A deadline shared by several requests shrinks each one's time-out to what is left of it.
std::optional<RequestTiming> requestTiming(const HTTPRequestOptions& options, const Clock& clock) {
    double remaining = options.timeout;
    if (options.deadlineUptime) {
        remaining = *options.deadlineUptime - clock.uptime();
        if (remaining <= 0) return std::nullopt;
    }
    double idle = std::max(loopback::minimumRequestTimeout, std::min<double>(options.timeout, remaining));
    double wait = options.deadlineUptime ? *options.deadlineUptime - clock.uptime()
                                         : options.timeout + loopback::extraWait;
    if (wait <= 0) return std::nullopt;
    return RequestTiming{idle, wait};
}

std::optional<nlohmann::json> jsonObject(const std::string& bytes) {
    auto parsed = parseBoundedJSON(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// Keeps the whole answer up to a bound; the loopback server's answers are small documents that
// arrive in a few pieces. A longer one (announced or sent), or one dribbled in a great many pieces
// (endless one-byte chunks), stops the transfer and is answered as a transfer that failed after
// its head: the status without bytes.
class CollectedResponse : public HTTPTransferReceiver {
public:
    bool receiveHead(const HTTPResponseHead& head) override {
        head_ = head;
        return head.expectedLength <= static_cast<std::int64_t>(loopback::maximumResponseBodyBytes);
    }
    bool receiveBody(std::string_view bytes) override {
        if (bytes.size() > loopback::maximumResponseBodyBytes - bytes_.size()) return false;
        if (++pieces_ > loopback::maximumResponseBodyPieces) return false;
        bytes_.append(bytes);
        return true;
    }

    // A transfer that broke after its head still carries the server's status, without bytes.
    std::optional<HTTPResponse> response(HTTPTransferEnd end) const {
        if (!head_ || (end != HTTPTransferEnd::completed && end != HTTPTransferEnd::failed)) return std::nullopt;
        HTTPResponse response;
        response.status = head_->status;
        response.headers = head_->headers;
        if (end == HTTPTransferEnd::completed) {
            response.body = jsonObject(bytes_);
            response.data = bytes_;
        }
        return response;
    }

private:
    std::optional<HTTPResponseHead> head_;
    std::string bytes_;
    std::size_t pieces_ = 0;
};

}  // namespace

std::string requestFailedSentence(int status) { return "Request failed (" + std::to_string(status) + ")"; }

std::string httpStatusSentence(const std::string& what, const HTTPResponse& answer) {
    return what + " (HTTP " + std::to_string(answer.status) + ").";
}

std::string unreadableAnswerSentence(const HTTPResponse& answer) {
    return httpStatusSentence("The server's answer could not be read", answer);
}

std::optional<std::vector<nlohmann::json>> HTTPResponse::bodyArray() const {
    if (!data) return std::nullopt;
    auto parsed = parseBoundedJSON(*data);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<nlohmann::json> objects;
    for (auto& element : *parsed) {
        if (!element.is_object()) return std::nullopt;
        objects.push_back(std::move(element));
    }
    return objects;
}

int loopbackAPIPort(const Environment& environment) {
    // A test port only ever applies to a test home that really lies under /tmp.
    auto port = honouredTestNumber(environment, "KIV_CONTROL_TEST_API_PORT");
    if (!port || *port < 1024 || *port > 65535 || *port == loopback::defaultPort || *port == loopback::httpsPort) {
        return loopback::defaultPort;
    }
    return static_cast<int>(*port);
}

std::optional<HTTPResponse> localServerRequest(const KivControlHelper& helper, const std::string& givenPath,
                                               const HTTPRequestOptions& options) {
    const std::string path = loopback::withNonASCIIEscaped(givenPath);
    if (!loopback::isRequestPath(path)) return std::nullopt;
    auto timing = requestTiming(options, helper.clock());
    if (!timing) return std::nullopt;

    const int port = loopbackAPIPort(helper.environment());
    LoopbackTransferRequest transfer{port, path, options.method, requestHeaders(options),
                                     options.body, timing->idleSeconds, timing->waitSeconds};
    CollectedResponse collected;
    return collected.response(performLoopbackTransfer(transfer, collected));
}
